// Linked into a copy of hourgate with --wrap: the system clock reads the
// instant HOURGATE_TEST_CLOCK gives (seconds since 1970), so that two
// builds can be asked about the same instant.
#include <stdlib.h>
#include <time.h>

namespace {
int FixedClock(struct timespec* now) {
  const char* text = getenv("HOURGATE_TEST_CLOCK");
  if (text == nullptr) return -1;
  now->tv_sec = static_cast<time_t>(strtoll(text, nullptr, 10));
  now->tv_nsec = 0;
  return 0;
}
}  // namespace

extern "C" int __wrap_clock_gettime(clockid_t, struct timespec* now) { return FixedClock(now); }

// The name that the call has where time_t is made 64-bit on a 32-bit
// system.
extern "C" int __wrap___clock_gettime64(clockid_t, struct timespec* now) {
  return FixedClock(now);
}
