#include "platform/posix/signals-posix.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>

#include "platform/posix/output-posix.h"
#include "platform/terminal_screen.h"

namespace hourgate {
namespace {

// How long a stop waits for a slow terminal to take the colour change; a
// stalled one (Ctrl-S) is then left as it is.
constexpr int kStopWaitMs = 200;

volatile sig_atomic_t g_coloured = 0;    // a colour may be showing
volatile sig_atomic_t g_attribute = -1;  // the colour to set again on continuing
volatile sig_atomic_t g_ending = 0;      // an ending signal was taken: it wins

// Every signal whose default action ends the process and that comes from
// outside: they all take the ending path. The program's own faults (SEGV,
// BUS, ILL, FPE, ABRT, TRAP, SYS) keep their default, so a fault is never
// handled by code of the faulted process. SIGPIPE and SIGXFSZ are blocked
// (IgnoreOutputSignals); the real-time signals are added at run time.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
    SIGPROF, SIGVTALRM, SIGIO,   SIGXCPU,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The signals every handler blocks while it runs, so that none runs inside
// another: the ending ones, the stop and the continue.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

// Whether a write to the terminal would stop this process: a background
// process writing to a terminal with TOSTOP set gets SIGTTOU, unless it
// ignores or blocks that signal.
bool WriteWouldStop() {
  const pid_t foreground = tcgetpgrp(STDOUT_FILENO);
  if (foreground < 0 || foreground == getpgrp()) return false;
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) != 0 || (modes.c_lflag & TOSTOP) == 0) return false;
  struct sigaction ttou{};
  sigaction(SIGTTOU, nullptr, &ttou);
  if (ttou.sa_handler == SIG_IGN) return false;
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  return sigismember(&blocked, SIGTTOU) != 1;
}

void WriteToTerminal(const char* bytes, size_t size, int wait_ms) {
  if (!WriteWouldStop()) WriteIfRoom(STDOUT_FILENO, bytes, size, wait_ms);
}

void PutColoursBack(int wait_ms) {
  if (g_coloured) WriteToTerminal(kColourReset.data(), kColourReset.size(), wait_ms);
}

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// Delivers the signal again with its default action, at once.
void RaiseDefault(int signal_number) {
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

void EndBySignal(int signal_number) {
  g_ending = 1;
  PutColoursBack(0);
  RaiseDefault(signal_number);
}

// Whether an ending signal waits, blocked while a handler runs: it is
// taken as soon as the handler returns, and wins over a stop.
bool EndingPending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (const int s : kEndingSignals) {
    if (sigismember(&pending, s) == 1) return true;
  }
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
    if (sigismember(&pending, s) == 1) return true;
  }
  return false;
}

void StopBySignal(int) {
  if (g_ending || EndingPending()) return;  // the run is ending anyway
  const int saved_errno = errno;
  PutColoursBack(kStopWaitMs);
  // SIGSTOP stops the process as the stop would, and needs no signal
  // unblocked: every handled signal that comes meanwhile waits for the
  // handler's end, where an ending one is taken first.
  raise(SIGSTOP);
  const int attribute = g_attribute;
  if (attribute >= 0 && !g_ending && !EndingPending()) {
    char sgr[TerminalScreen::kMaxColourSequence];
    const size_t n =
        TerminalScreen::FormatColourSequence(static_cast<uint8_t>(attribute), sgr);
    WriteToTerminal(sgr, n, kStopWaitMs);
  }
  errno = saved_errno;
}

bool InheritedDefault(int signal_number) {
  struct sigaction inherited{};
  return sigaction(signal_number, nullptr, &inherited) == 0 &&
         (inherited.sa_flags & SA_SIGINFO) == 0 && inherited.sa_handler == SIG_DFL;
}

}  // namespace

void IgnoreOutputSignals() {
  // Blocked, the write fails with EPIPE or EFBIG and the signal waits,
  // harmless, until the process ends: one call for both.
  sigset_t output{};
  sigemptyset(&output);
  sigaddset(&output, SIGPIPE);
  sigaddset(&output, SIGXFSZ);
  sigprocmask(SIG_BLOCK, &output, nullptr);
}

void GuardTerminalColours() {
  for (const int s : kEndingSignals) {
    if (InheritedDefault(s)) Install(s, EndBySignal);
  }
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
    if (InheritedDefault(s)) Install(s, EndBySignal);
  }
  if (InheritedDefault(SIGTSTP)) Install(SIGTSTP, StopBySignal);
}

void NoteTerminalColour(int attribute) {
  g_attribute = attribute;
  if (attribute >= 0) g_coloured = 1;
}

}  // namespace hourgate
