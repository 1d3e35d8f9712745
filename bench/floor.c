/* The floor of a process: does nothing at all. */
int main(void) { return 0; }
