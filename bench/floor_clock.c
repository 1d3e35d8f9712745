/* The floor plus one reading of the local time of day. */
#include <time.h>

int main(void) {
  struct timespec now;
  struct tm local;
  clock_gettime(CLOCK_REALTIME, &now);
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour > 24;
}
