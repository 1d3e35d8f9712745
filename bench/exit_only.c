/* The physical limit of an exec: a static program with no C library at
   all, whose first instruction asks the kernel to end it with 0. */
void _start(void) {
#if defined(__x86_64__)
  __asm__ volatile("mov $60, %eax\n\txor %edi, %edi\n\tsyscall");
#elif defined(__i386__)
  __asm__ volatile("mov $1, %eax\n\txor %ebx, %ebx\n\tint $0x80");
#elif defined(__aarch64__)
  __asm__ volatile("mov x8, #93\n\tmov x0, #0\n\tsvc #0");
#else
#error "no exit call written for this architecture"
#endif
}
