// Linked into a copy of hourgate with --wrap: the system clock fails as it
// does on a 32-bit system past 2038 without 64-bit time, with EOVERFLOW.
#include <errno.h>
#include <time.h>

extern "C" int __wrap_clock_gettime(clockid_t, struct timespec*) {
  errno = EOVERFLOW;
  return -1;
}

// The name that the call has where time_t is made 64-bit on a 32-bit
// system.
extern "C" int __wrap___clock_gettime64(clockid_t, struct timespec*) {
  errno = EOVERFLOW;
  return -1;
}
