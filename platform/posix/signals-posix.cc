#include "platform/posix/signals-posix.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>

#include "platform/posix/output-posix.h"
#include "platform/posix/system_calls-posix.h"
#include "platform/terminal_screen.h"

namespace hourgate {
namespace {

// How long a stop waits for a slow terminal to take the colour change; a
// stalled one (Ctrl-S) is then left as it is.
constexpr int kStopWaitMs = 200;

// What the terminal may be showing, as far as the run can know it. The
// kernel never tells whether a write that a signal interrupted took any of
// its bytes, so a colour is "going out" from the moment its write begins
// until the write returns with bytes taken.
enum : sig_atomic_t {
  kOwnColours = 0,      // the terminal's own: nothing to put back
  kColourGoingOut = 1,  // a write that sets a colour is under way
  kColourShown = 2,     // a colour is on the terminal
};
volatile sig_atomic_t g_shown = kOwnColours;
// The colour to set again on continuing; -1 when none is (no colour yet,
// or the bytes going out end with the reset).
volatile sig_atomic_t g_attribute = -1;

// Every signal whose default action ends the process and that comes from
// outside, but the real-time ones, which come from SIGRTMIN to SIGRTMAX
// (known at run time). The program's own faults (SEGV, BUS, ILL, FPE,
// ABRT, TRAP, SYS) keep their default, so a fault is never handled by
// code of the faulted process. SIGPIPE and SIGXFSZ are blocked
// (BlockOutputSignals). The signals between the kernel's first real-time
// signal and SIGRTMIN (32 and 33 with glibc) are the C library's own:
// sigaction refuses them, so they end a run without the reset.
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

// The ending signals that take the ending path: those the run inherited
// with their default action and unblocked. Set before any handler is
// installed, read only after.
sigset_t g_guarded;

// The signals every handler blocks while it runs, so that none runs
// inside another: the guarded ones, the stop and the continue.
sigset_t HandledSignals() {
  sigset_t set = g_guarded;
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

bool IsGuarded(int signal_number) { return sigismember(&g_guarded, signal_number) == 1; }

// Whether a write to the terminal would stop this process: a background
// process writing to a terminal with TOSTOP set gets SIGTTOU, unless it
// ignores or blocks that signal.
bool WriteWouldStop() {
  const pid_t foreground = g_sys.tcgetpgrp(STDOUT_FILENO);
  if (foreground < 0 || foreground == g_sys.getpgrp()) return false;
  termios modes{};
  if (g_sys.tcgetattr(STDOUT_FILENO, &modes) != 0 || (modes.c_lflag & TOSTOP) == 0) return false;
  struct sigaction ttou{};
  g_sys.sigaction(SIGTTOU, nullptr, &ttou);
  if (ttou.sa_handler == SIG_IGN) return false;
  sigset_t blocked;
  g_sys.sigprocmask(SIG_BLOCK, nullptr, &blocked);
  return sigismember(&blocked, SIGTTOU) != 1;
}

// Whether every byte went out.
bool WriteToTerminal(const char* bytes, size_t size, int wait_ms) {
  return !WriteWouldStop() && WriteIfRoom(STDOUT_FILENO, bytes, size, wait_ms);
}

// Puts the terminal's own colours back where a colour may be on it, and
// notes them back once the reset is out, so that no second reset follows
// with nothing between. Where the write that sets the colour may not have
// taken a byte yet, only at once: a reset that waits for a stalled
// terminal to move on would come before the colour it is meant to undo.
void PutColoursBack(int wait_ms) {
  const sig_atomic_t shown = g_shown;
  if (shown == kOwnColours) return;
  if (WriteToTerminal(kColourReset.data(), kColourReset.size(),
                      shown == kColourShown ? wait_ms : 0)) {
    g_shown = kOwnColours;
  }
}

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();
  action.sa_flags = SA_RESTART;
  g_sys.sigaction(signal_number, &action, nullptr);
}

bool SetAction(int signal_number, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return g_sys.sigaction(signal_number, &action, nullptr) == 0;
}

bool SetDefault(int signal_number) { return SetAction(signal_number, SIG_DFL); }

// Sends the signal to this process: by kill first, which a limit on
// pending signals (ulimit -i) never refuses and which needs no thread id,
// where the C library's raise queues a real-time signal to the thread,
// which the limit can refuse; by raise where kill itself is refused.
bool SendToSelf(int signal_number) {
  return g_sys.kill(g_sys.getpid(), signal_number) == 0 || g_sys.raise(signal_number) == 0;
}

// Ends the process by the signal's default action, at once. Where it
// cannot be sent again (both ways refused, or its default cannot be set,
// when it would only come back to its handler), the process ends with the
// code that a shell reports for that signal, 128 and its number: an
// ending signal never falls through to a verdict.
void EndByDefault(int signal_number) {
  if (SetDefault(signal_number)) {
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    g_sys.sigprocmask(SIG_UNBLOCK, &only, nullptr);
    SendToSelf(signal_number);
  }
  g_sys.exit(128 + signal_number);
}

void EndBySignal(int signal_number) {
  PutColoursBack(0);
  EndByDefault(signal_number);
}

// Whether an ending signal waits, blocked while a handler runs: it is
// taken as soon as the handler returns, and wins over a stop.
bool EndingPending() {
  sigset_t pending;
  if (g_sys.sigpending(&pending) != 0) return false;
  for (int s = 1; s < NSIG; ++s) {
    if (IsGuarded(s) && sigismember(&pending, s) == 1) return true;
  }
  return false;
}

void StopBySignal(int);

// Stops the process the way SIGTSTP's default action does, so that a
// process group that no shell controls (orphaned) is not stopped at all,
// and the parent sees a stop by SIGTSTP. For that while, the stop and
// every guarded signal take their default action and are unblocked: no
// handler can run inside this one, and an ending signal that comes
// meanwhile ends the run at once by its default (the colours are back
// already). The ending signals are unblocked first, so that one still
// pending ends the run before it stops; SIGTSTP is sent while blocked
// and then unblocked, so that a second Ctrl-Z already pending merges
// with it into one stop. The mask is read and put back whole, so that
// what the caller blocked of the C library's own signals stays blocked.
// Where a step before the stop is refused the run goes on unstopped, and
// a stop left pending is dropped: it would come back to this handler as
// it returns, again and again.
void StopAsTheDefaultWould() {
  if (!SetDefault(SIGTSTP)) return;
  for (int s = 1; s < NSIG; ++s) {
    if (IsGuarded(s)) SetDefault(s);
  }
  sigset_t handler_mask;
  if (g_sys.whole_sigprocmask(SIG_UNBLOCK, &g_guarded, &handler_mask) == 0) {
    if (SendToSelf(SIGTSTP)) {
      sigset_t stop;
      sigemptyset(&stop);
      sigaddset(&stop, SIGTSTP);
      // Returns once continued.
      if (g_sys.whole_sigprocmask(SIG_UNBLOCK, &stop, nullptr) != 0) SetAction(SIGTSTP, SIG_IGN);
    }
    g_sys.whole_sigprocmask(SIG_SETMASK, &handler_mask, nullptr);
  }
  for (int s = 1; s < NSIG; ++s) {
    if (IsGuarded(s)) Install(s, EndBySignal);
  }
  Install(SIGTSTP, StopBySignal);
}

void StopBySignal(int) {
  const int saved_errno = errno;
  // An ending signal that came before the stop or while the colours went
  // back (a stalled terminal holds that up to kStopWaitMs) wins: it is
  // taken as this handler returns, and the run never stops.
  if (!EndingPending()) PutColoursBack(kStopWaitMs);
  if (!EndingPending()) {
    StopAsTheDefaultWould();
    const int attribute = g_attribute;
    if (attribute >= 0 && !EndingPending()) {
      char sgr[TerminalScreen::kMaxColourSequence];
      const size_t n =
          TerminalScreen::FormatColourSequence(static_cast<uint8_t>(attribute), sgr);
      if (WriteToTerminal(sgr, n, kStopWaitMs)) {
        g_shown = kColourShown;
      } else if (g_shown == kOwnColours) {
        // The write this handler interrupted may still set it.
        g_shown = kColourGoingOut;
      }
    }
  }
  errno = saved_errno;
}

bool InheritedDefault(int signal_number) {
  struct sigaction inherited{};
  return g_sys.sigaction(signal_number, nullptr, &inherited) == 0 &&
         (inherited.sa_flags & SA_SIGINFO) == 0 && inherited.sa_handler == SIG_DFL;
}

}  // namespace

void BlockOutputSignals() {
  // Blocked, the write fails with EPIPE or EFBIG and the signal waits,
  // harmless, until the process ends: one call for both.
  sigset_t output{};
  sigemptyset(&output);
  sigaddset(&output, SIGPIPE);
  sigaddset(&output, SIGXFSZ);
  g_sys.sigprocmask(SIG_BLOCK, &output, nullptr);
}

void GuardTerminalColours() {
  // The mask as the kernel holds it: the C library's own sigprocmask
  // leaves out the signals it keeps for itself.
  sigset_t inherited;
  sigemptyset(&inherited);
  const bool mask_read = g_sys.whole_sigprocmask(SIG_BLOCK, nullptr, &inherited) == 0;
  sigset_t blocked = inherited;
  if (!mask_read) g_sys.sigprocmask(SIG_BLOCK, nullptr, &blocked);
  auto guard_if_default = [&blocked](int s) {
    if (sigismember(&blocked, s) != 1 && InheritedDefault(s)) sigaddset(&g_guarded, s);
  };
  sigemptyset(&g_guarded);
  for (const int s : kEndingSignals) guard_if_default(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) guard_if_default(s);
  for (int s = 1; s < NSIG; ++s) {
    if (IsGuarded(s)) Install(s, EndBySignal);
  }
  if (InheritedDefault(SIGTSTP)) Install(SIGTSTP, StopBySignal);
  // musl's first sigaction that installs a handler unblocks 33 and 34, its
  // own: what the caller blocked stays blocked, as under glibc. A
  // single-threaded run never needs them.
  if (mask_read) g_sys.whole_sigprocmask(SIG_SETMASK, &inherited, nullptr);
}

void NoteTerminalWrite(int attribute) {
  g_attribute = attribute;
  if (attribute >= 0 && g_shown == kOwnColours) g_shown = kColourGoingOut;
}

void NoteTerminalWritten(int attribute, size_t written, size_t size) {
  if (attribute >= 0) {
    if (written > 0) g_shown = kColourShown;
  } else if (written == size) {
    g_shown = kOwnColours;
  }
}

}  // namespace hourgate
