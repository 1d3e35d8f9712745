// The signals whose default action ends a process and that come from
// outside it, the real-time ones from SIGRTMIN to SIGRTMAX (known at run
// time) among them: the one list of the tests, in-process and of the real
// binary. The program's own faults (SEGV, BUS, ILL, FPE, ABRT, TRAP, SYS)
// are not among them, nor SIGPIPE and SIGXFSZ, which the run blocks.
#ifndef HOURGATE_TESTS_ENDING_SIGNALS_H_
#define HOURGATE_TESTS_ENDING_SIGNALS_H_

#include <signal.h>

#include <string_view>
#include <vector>

namespace hourgate::test {

// The first real-time signal that the program itself can take: its C
// library's SIGRTMIN, which for a musl binary is 35, where the glibc that
// the tests are built with says 34 (musl keeps 32 to 34 for itself).
inline int FirstRealTimeSignal() {
#ifdef HOURGATE_PROGRAM_LIBC
  if (std::string_view(HOURGATE_PROGRAM_LIBC) == "musl") return 35;
#endif
  return SIGRTMIN;
}

inline std::vector<int> EndingSignals() {
  std::vector<int> all = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                          SIGALRM, SIGPROF, SIGVTALRM, SIGIO,   SIGXCPU};
#ifdef SIGPWR
  all.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  all.push_back(SIGSTKFLT);
#endif
  // qemu-user (7.2, bookworm's) keeps the last two real-time signals for
  // itself: a guest can neither send nor take them (kill says EINVAL).
#ifdef HOURGATE_EMULATOR
  const int last = SIGRTMAX - 2;
#else
  const int last = SIGRTMAX;
#endif
  for (int s = FirstRealTimeSignal(); s <= last; ++s) all.push_back(s);
  return all;
}

}  // namespace hourgate::test

#endif  // HOURGATE_TESTS_ENDING_SIGNALS_H_
