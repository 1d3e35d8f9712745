// The signal handlers, run in-process against a fake kernel made of the
// system-call table: dispositions, the mask and the pending set are the
// fake's own, a signal sent (kill, raise) is taken by the fake, and a test
// makes a signal arrive at one exact step (before the stop handler runs,
// during its wait on a stalled terminal, as the reset goes out, while
// stopped). The real system's writes are run against it too, with a
// signal during the last reset. Nothing is delivered for real and nothing
// waits.
#include "platform/posix/signals-posix.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/system_calls-posix.h"
#include "platform/system.h"
#include "tests/lib/ending_signals.h"

namespace hourgate {
namespace {

const std::string kReset = "\x1b[0m";
const std::string kBrightWhite = "\x1b[0;97;40m";
constexpr int kBrightWhiteAttribute = 0x0F;

// A signal taken by its default action (the stop, or the end), and what
// the fake kernel looked like at that moment.
struct Delivery {
  int signal_number;
  sigset_t mask;
  struct sigaction actions[NSIG];
};

struct FakeKernel {
  struct sigaction actions[NSIG];
  sigset_t mask;
  sigset_t pending;
  bool room = true;      // the terminal takes bytes
  std::string terminal;  // what it took
  // "write ...", "stop", "end N", "handler N" (a handler the kernel would
  // run now), in order, until the process ends.
  std::vector<std::string> events;
  std::vector<Delivery> deliveries;
  bool ended = false;
  int sleeps = 0;
  // A signal that becomes pending at one step: after this many sleeps of
  // the wait, on the first write, as SIGTSTP is set to its default, while
  // stopped, or once continued.
  int arrives = 0;
  int arrives_after_sleeps = -1;
  bool arrives_on_write = false;
  bool arrives_on_default_stop = false;
  bool arrives_while_stopped = false;
  bool arrives_once_continued = false;  // as the handler's mask comes back
  // Signals that the first sigaction installing a handler unblocks, as
  // musl's does with those it keeps for itself.
  std::vector<int> first_handler_unblocks;
  bool handler_installed = false;
  // Signals that the C library's sigprocmask keeps for itself: it never
  // blocks them (glibc) and leaves them out of the mask it reports (musl).
  std::vector<int> library_own;
  // Refusals: of kill, of raise, of setting a signal's default action,
  // and of every call of the whole mask from the one numbered
  // whole_mask_fails_from on (counted from 1 from the run's start).
  int kill_error = 0;
  int raise_error = 0;
  bool default_refused = false;
  int whole_mask_calls = 0;
  int whole_mask_fails_from = 0;
  int room_after_sleeps = -1;  // a stalled terminal moves on after so many sleeps
  bool stall_while_stopped = false;  // the terminal takes nothing once continued
  std::vector<std::string> sent;  // "kill N", "raise N": the signals sent to itself
  // A signal whose handler runs while the terminal takes the reset: before
  // it takes the bytes (the write blocked), or once it has taken them (as
  // the write returns).
  int during_reset = 0;
  bool during_reset_before_taking = false;
};
FakeKernel kernel;

void RunHandler(int s);

void Arrive() {
  sigaddset(&kernel.pending, kernel.arrives);
  kernel.arrives = 0;
}

// Takes every pending signal that is not blocked, lowest first, as the
// kernel does on the way back from a system call.
void TakePending() {
  for (int s = 1; s < NSIG && !kernel.ended; ++s) {
    if (!sigismember(&kernel.pending, s) || sigismember(&kernel.mask, s)) continue;
    sigdelset(&kernel.pending, s);
    const auto handler = kernel.actions[s].sa_handler;
    if (handler == SIG_IGN) continue;
    if (handler != SIG_DFL) {
      kernel.events.push_back("handler " + std::to_string(s));
      continue;
    }
    Delivery d{s, kernel.mask, {}};
    for (int i = 0; i < NSIG; ++i) d.actions[i] = kernel.actions[i];
    kernel.deliveries.push_back(d);
    if (s == SIGTSTP) {
      kernel.events.push_back("stop");
      if (kernel.stall_while_stopped) kernel.room = false;
      if (kernel.arrives_while_stopped && kernel.arrives != 0) Arrive();
      s = 0;  // continued: look at every signal again
    } else {
      kernel.events.push_back("end " + std::to_string(s));
      kernel.ended = true;
    }
  }
}

int FakeSigaction(int s, const struct sigaction* action, struct sigaction* old) {
  if (s <= 0 || s >= NSIG || s == SIGKILL || s == SIGSTOP ||
      (action != nullptr &&
       std::count(kernel.library_own.begin(), kernel.library_own.end(), s) != 0)) {
    errno = EINVAL;
    return -1;
  }
  if (old != nullptr) *old = kernel.actions[s];
  if (action != nullptr) {
    if (action->sa_handler == SIG_DFL && kernel.default_refused) {
      errno = EPERM;
      return -1;
    }
    kernel.actions[s] = *action;
    if (action->sa_handler == SIG_IGN) sigdelset(&kernel.pending, s);
    if (action->sa_handler != SIG_DFL && action->sa_handler != SIG_IGN &&
        !kernel.handler_installed) {
      kernel.handler_installed = true;
      for (const int own : kernel.first_handler_unblocks) sigdelset(&kernel.mask, own);
    }
    if (s == SIGTSTP && action->sa_handler == SIG_DFL && kernel.arrives_on_default_stop &&
        kernel.arrives != 0) {
      Arrive();
    }
  }
  return 0;
}

int FakeSigprocmask(int how, const sigset_t* set, sigset_t* old) {
  const sigset_t before = kernel.mask;
  if (set != nullptr) {
    for (int s = 1; s < NSIG; ++s) {
      if (how == SIG_SETMASK) {
        sigismember(set, s) ? sigaddset(&kernel.mask, s) : sigdelset(&kernel.mask, s);
      } else if (sigismember(set, s)) {
        how == SIG_BLOCK ? sigaddset(&kernel.mask, s) : sigdelset(&kernel.mask, s);
      }
    }
  }
  if (old != nullptr) *old = before;
  if (how == SIG_SETMASK && !kernel.deliveries.empty() && kernel.arrives_once_continued &&
      kernel.arrives != 0) {
    Arrive();
  }
  TakePending();
  return 0;
}

int FakeWholeSigprocmask(int how, const sigset_t* set, sigset_t* old) {
  if (kernel.whole_mask_fails_from > 0 &&
      ++kernel.whole_mask_calls >= kernel.whole_mask_fails_from) {
    errno = EINVAL;
    return -1;
  }
  return FakeSigprocmask(how, set, old);
}

int FakeLibrarySigprocmask(int how, const sigset_t* set, sigset_t* old) {
  sigset_t filtered;
  if (set != nullptr) {
    filtered = *set;
    if (how != SIG_UNBLOCK) {
      for (const int own : kernel.library_own) sigdelset(&filtered, own);
    }
  }
  const int result = FakeSigprocmask(how, set != nullptr ? &filtered : nullptr, old);
  if (old != nullptr) {
    for (const int own : kernel.library_own) sigdelset(old, own);
  }
  return result;
}

int FakeSigpending(sigset_t* set) {
  *set = kernel.pending;
  return 0;
}

int FakeRaise(int s) {
  if (kernel.raise_error != 0) {
    errno = kernel.raise_error;
    return -1;
  }
  kernel.sent.push_back("raise " + std::to_string(s));
  sigaddset(&kernel.pending, s);
  TakePending();
  return 0;
}

constexpr pid_t kPid = 4242;
pid_t FakeGetpid() { return kPid; }

int FakeKill(pid_t pid, int s) {
  if (pid != kPid) {
    errno = ESRCH;
    return -1;
  }
  if (kernel.kill_error != 0) {
    errno = kernel.kill_error;
    return -1;
  }
  kernel.sent.push_back("kill " + std::to_string(s));
  sigaddset(&kernel.pending, s);
  TakePending();
  return 0;
}

void FakeExit(int code) {
  if (kernel.ended) return;  // gone already
  kernel.events.push_back("exit " + std::to_string(code));
  kernel.ended = true;
}

ssize_t FakeWrite(int fd, const void* bytes, size_t size) {
  if (fd != 1) return -1;
  if (kernel.ended) return static_cast<ssize_t>(size);
  const std::string text(static_cast<const char*>(bytes), size);
  const int during = text.ends_with(kReset) ? kernel.during_reset : 0;
  if (during != 0) kernel.during_reset = 0;
  if (during != 0 && kernel.during_reset_before_taking) {
    RunHandler(during);
    if (kernel.ended) return static_cast<ssize_t>(size);
  }
  kernel.terminal += text;
  kernel.events.push_back("write " + text);
  if (kernel.arrives_on_write && kernel.arrives != 0) Arrive();
  if (during != 0 && !kernel.during_reset_before_taking) RunHandler(during);
  return static_cast<ssize_t>(size);
}

int FakePoll(pollfd* fds, nfds_t, int) {
  errno = ENOMEM;  // a call that succeeds may change errno all the same
  fds[0].revents = kernel.room ? POLLOUT : 0;
  return kernel.room ? 1 : 0;
}

int FakeNanosleep(const timespec*, timespec*) {
  ++kernel.sleeps;
  if (kernel.sleeps == kernel.room_after_sleeps) kernel.room = true;
  if (kernel.sleeps == kernel.arrives_after_sleeps && kernel.arrives != 0) Arrive();
  return 0;
}

// A foreground run: a write to the terminal never stops it.
pid_t FakeTcgetpgrp(int) { return 100; }
pid_t FakeGetpgrp() { return 100; }

bool Blocked(const sigset_t& mask, int s) { return sigismember(&mask, s) == 1; }

// Runs the handler of s as the kernel would: with its mask and s itself
// blocked, the mask as it was once it returns, and then whatever became
// pending and is no longer blocked.
void RunHandler(int s) {
  const struct sigaction action = kernel.actions[s];
  if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN) {
    ADD_FAILURE() << "no handler for " << s;
    return;
  }
  const sigset_t before = kernel.mask;
  for (int i = 1; i < NSIG; ++i) {
    if (i == s || sigismember(&action.sa_mask, i)) sigaddset(&kernel.mask, i);
  }
  action.sa_handler(s);
  kernel.mask = before;
  TakePending();
}

using test::EndingSignals;

class SignalsTest : public ::testing::Test {
 protected:
  SignalsTest() {
    ResetKernel();
    g_sys.sigaction = FakeSigaction;
    g_sys.sigprocmask = FakeLibrarySigprocmask;
    g_sys.whole_sigprocmask = FakeWholeSigprocmask;
    g_sys.sigpending = FakeSigpending;
    g_sys.kill = FakeKill;
    g_sys.getpid = FakeGetpid;
    g_sys.raise = FakeRaise;
    g_sys.exit = FakeExit;
    g_sys.write = FakeWrite;
    g_sys.poll = FakePoll;
    g_sys.nanosleep = FakeNanosleep;
    g_sys.tcgetpgrp = FakeTcgetpgrp;
    g_sys.getpgrp = FakeGetpgrp;
  }

  // A kernel with every signal at its default, none blocked or pending.
  static void ResetKernel() {
    kernel = FakeKernel{};
    for (struct sigaction& a : kernel.actions) {
      a = {};
      a.sa_handler = SIG_DFL;
    }
    sigemptyset(&kernel.mask);
    sigemptyset(&kernel.pending);
  }

  // The run as it starts on a coloured terminal, its colour showing.
  void Start() {
    GuardTerminalColours();
    ShowColour();
    for (int s = 1; s < NSIG; ++s) installed_[s] = kernel.actions[s];
  }

  // The notes of a write of the colour, or of the reset, that went out.
  static void ShowColour() {
    NoteTerminalWrite(kBrightWhiteAttribute);
    NoteTerminalWritten(kBrightWhiteAttribute, kBrightWhite.size(), kBrightWhite.size());
  }
  static void ShowOwnColours() {
    NoteTerminalWrite(-1);
    NoteTerminalWritten(-1, kReset.size(), kReset.size());
  }

  // Runs the handler of s as the kernel would: with its mask and s
  // itself blocked, the mask as it was once it returns.
  void Deliver(int s) {
    const struct sigaction action = kernel.actions[s];
    ASSERT_NE(action.sa_handler, SIG_DFL) << s;
    ASSERT_NE(action.sa_handler, SIG_IGN) << s;
    const sigset_t before = kernel.mask;
    for (int i = 1; i < NSIG; ++i) {
      if (i == s || sigismember(&action.sa_mask, i)) sigaddset(&kernel.mask, i);
    }
    handler_mask_ = kernel.mask;
    action.sa_handler(s);
    // An ending handler unblocks its signal to end the process by it.
    if (s == SIGTSTP) {
      EXPECT_EQ(std::memcmp(&kernel.mask, &handler_mask_, sizeof kernel.mask), 0)
          << "the stop handler left the mask changed";
    }
    kernel.mask = before;
  }

  // Every disposition is the one installed at the start.
  void ExpectHandlersAsInstalled() {
    for (int s = 1; s < NSIG; ++s) {
      EXPECT_EQ(kernel.actions[s].sa_handler, installed_[s].sa_handler) << s;
    }
  }

  struct sigaction installed_[NSIG] = {};
  sigset_t handler_mask_{};
  const SavedSystemCalls saved_;
};

// Every ending signal, the real-time ones up to SIGRTMAX included, gets
// the ending handler, with every handled signal in its mask, so that no
// handler runs inside another; faults and the rest keep their default.
TEST_F(SignalsTest, EveryEndingSignalTakesTheEndingPath) {
  Start();
  const auto ending = kernel.actions[SIGTERM].sa_handler;
  const auto stop = kernel.actions[SIGTSTP].sa_handler;
  ASSERT_NE(ending, SIG_DFL);
  ASSERT_NE(stop, SIG_DFL);
  ASSERT_NE(stop, ending);
  for (const int s : EndingSignals()) {
    const struct sigaction& a = kernel.actions[s];
    EXPECT_EQ(a.sa_handler, ending) << s;
    EXPECT_TRUE(a.sa_flags & SA_RESTART) << s;
    for (const int other : EndingSignals()) {
      EXPECT_TRUE(Blocked(a.sa_mask, other)) << s << " lets " << other << " in";
    }
    EXPECT_TRUE(Blocked(a.sa_mask, SIGTSTP)) << s;
    EXPECT_TRUE(Blocked(kernel.actions[SIGTSTP].sa_mask, s)) << s;
  }
  for (const int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE,
                      SIGXFSZ, SIGCHLD, SIGWINCH, SIGCONT, SIGTTOU, SIGTTIN, SIGURG}) {
    EXPECT_EQ(kernel.actions[s].sa_handler, SIG_DFL) << s;
  }
}

// What the caller ignored or blocked is left alone: the disposition, and
// the mask afterwards, also where the C library's first sigaction
// unblocks signals of its own (as musl's does with 33 and 34; here two
// the test's own C library lets it block).
TEST_F(SignalsTest, SignalsTheCallerIgnoresOrBlocksAreLeftAlone) {
  for (const int ignored : {SIGHUP, SIGUSR2, SIGTERM}) {
    for (const int blocked : {SIGUSR2, SIGHUP, SIGRTMIN}) {
      if (blocked == ignored) continue;
      const std::string what =
          "ignored " + std::to_string(ignored) + ", blocked " + std::to_string(blocked);
      ResetKernel();
      kernel.actions[ignored].sa_handler = SIG_IGN;  // nohup
      sigaddset(&kernel.mask, blocked);
      sigaddset(&kernel.mask, SIGRTMIN + 1);
      kernel.first_handler_unblocks = {blocked, SIGRTMIN + 1};
      const sigset_t inherited = kernel.mask;
      Start();
      ASSERT_TRUE(kernel.handler_installed) << what;
      EXPECT_EQ(kernel.actions[ignored].sa_handler, SIG_IGN) << what;
      EXPECT_EQ(kernel.actions[blocked].sa_handler, SIG_DFL) << what;
      EXPECT_EQ(kernel.actions[SIGRTMIN + 1].sa_handler, SIG_DFL) << what;
      for (int s = 1; s < NSIG; ++s) {
        EXPECT_EQ(Blocked(kernel.mask, s), Blocked(inherited, s)) << what << ": signal " << s;
      }
    }
  }
}

// A stop with room on the terminal: the reset, then SIGTSTP itself taken
// by its default action, then the colour again. At the stop, SIGTSTP and
// every ending signal are at their default and unblocked, so no handler
// can run inside the stop's, and an ending signal that comes during the
// stop ends the run by its default; afterwards all is as it was.
TEST_F(SignalsTest, StopIsTheDefaultStopBetweenTheResetAndTheColour) {
  Start();
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.events,
            (std::vector<std::string>{"write " + kReset, "stop", "write " + kBrightWhite}));
  ASSERT_EQ(kernel.deliveries.size(), 1u);
  const Delivery& stop = kernel.deliveries[0];
  for (const int s : EndingSignals()) {
    EXPECT_EQ(stop.actions[s].sa_handler, SIG_DFL) << s;
    EXPECT_FALSE(Blocked(stop.mask, s)) << s;
  }
  EXPECT_TRUE(Blocked(stop.mask, SIGCONT));
  ExpectHandlersAsInstalled();
}

// A second Ctrl-Z that comes while the first one's handler runs merges
// with it: one stop, one fg.
TEST_F(SignalsTest, SecondStopDuringTheHandlerStopsOnce) {
  Start();
  sigaddset(&kernel.pending, SIGTSTP);
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.events,
            (std::vector<std::string>{"write " + kReset, "stop", "write " + kBrightWhite}));
  ExpectHandlersAsInstalled();
}

// A stop on a stalled terminal waits 200 ms for it in steps of 10 ms,
// drops the reset and stops all the same.
TEST_F(SignalsTest, StopOnAStalledTerminalGivesUpTheResetAndStops) {
  Start();
  kernel.room = false;
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.terminal, "");
  EXPECT_EQ(kernel.events, (std::vector<std::string>{"stop"}));
  EXPECT_EQ(kernel.sleeps, 2 * 20);  // before the stop and after it
  ExpectHandlersAsInstalled();
}

// An ending signal pending while the stop handler runs wins, whenever it
// came: the run never stops. Pending before or during the wait, it is
// left to its handler, which ends the run as the stop's handler returns
// (pending before, it also spares the wait); coming as the stop begins,
// it ends the run by its default, before the stop.
TEST_F(SignalsTest, EndingSignalPendingWhileTheStopHandlerRunsWins) {
  struct Case {
    const char* when;
    bool stalled;
    int after_sleeps;
    bool on_write;
    bool on_default_stop;
    std::string terminal;
    int sleeps;
    bool ends_by_default;
  };
  const Case cases[] = {
      {"before the stop, on a stalled terminal", true, -1, false, false, "", 0, false},
      {"before the stop, with room", false, -1, false, false, "", 0, false},
      {"during the wait on a stalled terminal", true, 7, false, false, "", 20, false},
      {"as the reset goes out", false, -1, true, false, kReset, 0, false},
      {"as the stop begins", false, -1, false, true, kReset, 0, true},
  };
  for (const Case& c : cases) {
    for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGRTMIN, SIGRTMAX}) {
      const std::string what = std::string(c.when) + ", signal " + std::to_string(s);
      ResetKernel();
      Start();
      kernel.room = !c.stalled;
      kernel.arrives = s;
      kernel.arrives_after_sleeps = c.after_sleeps;
      kernel.arrives_on_write = c.on_write;
      kernel.arrives_on_default_stop = c.on_default_stop;
      if (c.after_sleeps < 0 && !c.on_write && !c.on_default_stop) Arrive();
      Deliver(SIGTSTP);
      EXPECT_EQ(kernel.terminal, c.terminal) << what;
      EXPECT_EQ(kernel.sleeps, c.sleeps) << what;
      if (c.ends_by_default) {
        EXPECT_EQ(kernel.events.back(), "end " + std::to_string(s)) << what;
        EXPECT_EQ(std::count(kernel.events.begin(), kernel.events.end(), "stop"), 0) << what;
      } else {
        EXPECT_TRUE(kernel.deliveries.empty()) << what;
        EXPECT_TRUE(sigismember(&kernel.pending, s)) << what;
        ExpectHandlersAsInstalled();
      }
    }
  }
}

// An ending signal while stopped ends the run as it continues, by its
// default: the colour is never set again, and the reset stays last.
TEST_F(SignalsTest, EndingSignalWhileStoppedLeavesTheResetLast) {
  for (const int s : {SIGTERM, SIGRTMAX}) {
    ResetKernel();
    Start();
    kernel.arrives = s;
    kernel.arrives_while_stopped = true;
    Deliver(SIGTSTP);
    EXPECT_EQ(kernel.events,
              (std::vector<std::string>{"write " + kReset, "stop", "end " + std::to_string(s)}))
        << s;
  }
}

// An ending signal that comes once the run has continued, blocked again
// by the handler's mask: the colour is not set again, and the signal is
// left to its handler, which puts the colours back and ends the run.
TEST_F(SignalsTest, EndingSignalOnceContinuedKeepsTheColourFromComingBack) {
  for (const int s : {SIGTERM, SIGRTMAX}) {
    ResetKernel();
    Start();
    kernel.arrives = s;
    kernel.arrives_once_continued = true;
    Deliver(SIGTSTP);
    EXPECT_EQ(kernel.events, (std::vector<std::string>{"write " + kReset, "stop"})) << s;
    EXPECT_TRUE(sigismember(&kernel.pending, s)) << s;
    ExpectHandlersAsInstalled();
  }
}

// A signal pending that the caller blocked is not ending the run: the
// stop goes on, and the signal stays blocked.
TEST_F(SignalsTest, SignalTheCallerBlockedDoesNotHoldTheStop) {
  sigaddset(&kernel.mask, SIGUSR1);
  sigaddset(&kernel.pending, SIGUSR1);
  Start();
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.events,
            (std::vector<std::string>{"write " + kReset, "stop", "write " + kBrightWhite}));
  ASSERT_EQ(kernel.deliveries.size(), 1u);
  EXPECT_TRUE(Blocked(kernel.deliveries[0].mask, SIGUSR1));
}

// An ending signal: the reset only if the terminal takes it at once, then
// the same signal again by its default action, only it unblocked.
TEST_F(SignalsTest, EndingSignalResetsAtOnceAndEndsByTheSameSignal) {
  for (const bool stalled : {false, true}) {
    for (const int s : {SIGTERM, SIGQUIT, SIGRTMIN, SIGRTMAX}) {
      ResetKernel();
      Start();
      kernel.room = !stalled;
      Deliver(s);
      EXPECT_EQ(kernel.terminal, stalled ? "" : kReset) << s;
      EXPECT_EQ(kernel.sleeps, 0) << s;
      EXPECT_EQ(kernel.events.back(), "end " + std::to_string(s));
      ASSERT_EQ(kernel.deliveries.size(), 1u) << s;
      const Delivery& end = kernel.deliveries[0];
      for (const int other : {SIGINT, SIGTSTP, SIGRTMIN + 1}) {
        if (other != s) {
          EXPECT_TRUE(Blocked(end.mask, other)) << s << " " << other;
        }
      }
    }
  }
}

// The stop handler returns into the code it interrupted, which may be
// about to read errno: every call it makes may change errno (the fakes'
// polls do), and it puts it back.
TEST_F(SignalsTest, StopHandlerKeepsErrno) {
  for (const bool stalled : {false, true}) {
    ResetKernel();
    Start();
    kernel.room = !stalled;
    errno = EDOM;
    Deliver(SIGTSTP);
    EXPECT_EQ(errno, EDOM) << (stalled ? "stalled" : "with room");
    EXPECT_EQ(std::count(kernel.events.begin(), kernel.events.end(), "stop"), 1);
  }
}

// Once the reset is out, the terminal shows its own colours: an ending
// signal and a stop write nothing, and a colour sent after it is put back
// again.
TEST_F(SignalsTest, AfterTheResetHandlersWriteNothing) {
  for (const int s : {SIGTERM, SIGTSTP}) {
    ResetKernel();
    Start();
    ShowOwnColours();
    Deliver(s);
    EXPECT_EQ(kernel.terminal, "") << s;
    EXPECT_EQ(kernel.sleeps, 0) << s;
  }
  ResetKernel();
  Start();
  ShowOwnColours();
  ShowColour();
  Deliver(SIGTERM);
  EXPECT_EQ(kernel.terminal, kReset);
}


// The ending signal is sent again by kill, which a limit on pending
// signals (ulimit -i 0) never refuses, where raise queues a real-time
// signal that the limit refuses (EAGAIN); by raise where kill is refused;
// and where neither can send it, or its default cannot be set, the run
// ends with 128 and its number, as a shell reports it: never with a
// verdict.
TEST_F(SignalsTest, EndingSignalEndsTheRunWhicheverWayOfSendingItIsRefused) {
  struct Case {
    const char* what;
    int kill_error;
    int raise_error;
    bool default_refused;
    const char* sent;  // how it went again, if it did
  };
  const Case cases[] = {
      {"the limit refuses raise", 0, EAGAIN, false, "kill"},
      {"kill refused", EPERM, 0, false, "raise"},
      {"kill refused, the limit refuses raise", EPERM, EAGAIN, false, nullptr},
      {"both refused otherwise", EINVAL, ESRCH, false, nullptr},
      {"its default cannot be set", 0, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    for (const int s : {SIGTERM, SIGINT, SIGRTMIN + 6, SIGRTMAX}) {
      const std::string what = std::string(c.what) + ", signal " + std::to_string(s);
      ResetKernel();
      Start();
      kernel.kill_error = c.kill_error;
      kernel.raise_error = c.raise_error;
      kernel.default_refused = c.default_refused;
      Deliver(s);
      ASSERT_TRUE(kernel.ended) << what << ": the run went on to its verdict";
      EXPECT_EQ(kernel.terminal, kReset) << what;
      if (c.sent != nullptr) {
        EXPECT_EQ(kernel.sent, (std::vector<std::string>{c.sent + (" " + std::to_string(s))}))
            << what;
        EXPECT_EQ(kernel.events.back(), "end " + std::to_string(s)) << what;
      } else {
        EXPECT_TRUE(kernel.sent.empty()) << what;
        EXPECT_EQ(kernel.events.back(), "exit " + std::to_string(128 + s)) << what;
      }
    }
  }
}

// Ctrl-Z's stop is sent the same way: by raise where kill is refused. Where
// both are, or SIGTSTP's default cannot be set (the stop would come back
// to this handler), the run goes on, its colour set again once, and no
// stop is left pending to come back to the handler.
TEST_F(SignalsTest, StopIsSentByRaiseWhereKillIsRefusedAndSkippedWhereBothAre) {
  Start();
  kernel.kill_error = EPERM;
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.events,
            (std::vector<std::string>{"write " + kReset, "stop", "write " + kBrightWhite}));
  EXPECT_EQ(kernel.sent, (std::vector<std::string>{"raise " + std::to_string(SIGTSTP)}));

  ResetKernel();
  Start();
  kernel.kill_error = EPERM;
  kernel.raise_error = EPERM;
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.events, (std::vector<std::string>{"write " + kReset, "write " + kBrightWhite}));
  EXPECT_FALSE(Blocked(kernel.pending, SIGTSTP));
  ExpectHandlersAsInstalled();

  ResetKernel();
  Start();
  kernel.default_refused = true;
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.events, (std::vector<std::string>{"write " + kReset, "write " + kBrightWhite}));
  EXPECT_TRUE(kernel.sent.empty());
  ExpectHandlersAsInstalled();
}

// Once continued, a colour that the terminal does not take is not known
// to be off: the write the stop interrupted may still set it, so an ending
// signal puts the colours back.
TEST_F(SignalsTest, ColourDroppedOnContinuingStillGetsTheReset) {
  Start();
  kernel.stall_while_stopped = true;
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.events, (std::vector<std::string>{"write " + kReset, "stop"}));
  kernel.room = true;
  Deliver(SIGTERM);
  EXPECT_EQ(kernel.terminal, kReset + kReset);
  EXPECT_EQ(kernel.events.back(), "end " + std::to_string(SIGTERM));
}

// The mask is read and put back whole around the stop: signals of the C
// library's own that the caller blocked (its sigprocmask leaves them out
// of the mask it reports, and never blocks them) stay blocked through
// Ctrl-Z and fg, and one pending is not taken. Stand-ins here, since the
// test's own C library lets no program name its own.
TEST_F(SignalsTest, StopKeepsTheCallersBlockOfTheCLibrarysOwnSignals) {
  const std::vector<int> own = {SIGRTMIN + 1, SIGRTMIN + 2, SIGRTMIN + 3};
  kernel.library_own = own;
  kernel.first_handler_unblocks = own;
  for (const int s : own) {
    sigaddset(&kernel.mask, s);
    sigaddset(&kernel.pending, s);
  }
  Start();
  Deliver(SIGTSTP);
  EXPECT_EQ(kernel.events,
            (std::vector<std::string>{"write " + kReset, "stop", "write " + kBrightWhite}));
  ASSERT_EQ(kernel.deliveries.size(), 1u);
  for (const int s : own) {
    EXPECT_TRUE(Blocked(kernel.deliveries[0].mask, s)) << s << " unblocked at the stop";
    EXPECT_TRUE(Blocked(kernel.mask, s)) << s << " unblocked after fg";
    EXPECT_TRUE(Blocked(kernel.pending, s)) << s << " was taken";
  }
}

// A mask call that keeps failing on Ctrl-Z: the run is stopped or not,
// but the handler runs once, writes the reset and the colour once, and
// leaves no stop pending that would bring it back as it returns.
TEST_F(SignalsTest, FailingMaskOnCtrlZNeverBringsTheStopBack) {
  struct Case {
    int fails_from;  // the stop's mask calls, in turn: the ending signals, SIGTSTP, the restore
    bool stops;
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{3, true}}) {
    ResetKernel();
    Start();
    kernel.whole_mask_calls = 0;
    kernel.whole_mask_fails_from = c.fails_from;
    RunHandler(SIGTSTP);
    std::vector<std::string> expected = {"write " + kReset, "write " + kBrightWhite};
    if (c.stops) expected.insert(expected.begin() + 1, "stop");
    EXPECT_EQ(kernel.events, expected) << "failing from call " << c.fails_from;
    EXPECT_FALSE(Blocked(kernel.pending, SIGTSTP)) << c.fails_from;
    ExpectHandlersAsInstalled();
  }
}

// Ctrl-Z's reset, then an ending signal that came as it went out: that
// signal ends the run without a second reset.
TEST_F(SignalsTest, EndingSignalAfterTheStopsResetWritesNoSecondReset) {
  for (const int s : {SIGTERM, SIGRTMAX}) {
    ResetKernel();
    Start();
    kernel.arrives = s;
    kernel.arrives_on_write = true;
    RunHandler(SIGTSTP);
    ASSERT_EQ(kernel.events.back(), "handler " + std::to_string(s));
    RunHandler(s);
    EXPECT_EQ(kernel.terminal, kReset) << s;
    EXPECT_EQ(kernel.events.back(), "end " + std::to_string(s)) << s;
  }
}

// While the write that sets the first colour is under way and may have
// taken nothing (it blocked on a stalled terminal), the stop writes the
// reset only if the terminal takes it at once: a reset that waited for the
// terminal to move on would come before the colour. A colour known to be
// shown is waited for.
TEST_F(SignalsTest, ResetWaitsOnlyForAColourKnownToBeOnTheTerminal) {
  for (const bool shown : {false, true}) {
    ResetKernel();
    GuardTerminalColours();
    NoteTerminalWrite(kBrightWhiteAttribute);
    if (shown) NoteTerminalWritten(kBrightWhiteAttribute, 1, kBrightWhite.size());
    kernel.room = false;
    kernel.room_after_sleeps = 3;
    RunHandler(SIGTSTP);
    const std::vector<std::string> expected =
        shown ? std::vector<std::string>{"write " + kReset, "stop", "write " + kBrightWhite}
              : std::vector<std::string>{"stop", "write " + kBrightWhite};
    EXPECT_EQ(kernel.events, expected) << (shown ? "shown" : "going out");
  }
}

// The real system's writes, with a signal whose handler runs while the
// terminal takes the last reset, before it takes the bytes or as the
// write returns: a stop never sets the colour again after it, an ending
// signal ends the run with the reset last, and once the reset is out
// neither writes anything.
class RealSystemTest : public SignalsTest {
 protected:
  RealSystemTest() {
    g_sys.isatty = [](int) { return 1; };
    setenv("TERM", "xterm", 1);
    unsetenv("NO_COLOR");
  }
  // The program's whole output: a coloured character, then the reset.
  void Run() {
    char name[] = "hourgate";
    char* argv[] = {name, nullptr};
    Screen* screen = OpenRealSystem(1, argv).ScreenOnStdout();
    ASSERT_NE(screen, nullptr);
    screen->Put('X', kBrightWhiteAttribute);
    screen->Flush();
    screen->Restore();
  }
};

// The last colour sequence on the terminal, or "" when a reset follows it.
std::string ColourLeftOn(const std::string& terminal) {
  const size_t reset = terminal.rfind(kReset);
  const size_t colour = terminal.rfind(kBrightWhite);
  if (colour == std::string::npos || (reset != std::string::npos && reset > colour)) return "";
  return kBrightWhite;
}

TEST_F(RealSystemTest, SignalDuringTheLastResetLeavesNoColourOn) {
  for (const bool before_taking : {true, false}) {
    for (const int s : {SIGTSTP, SIGTERM, SIGRTMAX}) {
      const std::string what = std::string(before_taking ? "before" : "after") +
                               " the reset is taken, signal " + std::to_string(s);
      ResetKernel();
      kernel.during_reset = s;
      kernel.during_reset_before_taking = before_taking;
      Run();
      EXPECT_EQ(kernel.during_reset, 0) << what << ": no reset was written";
      EXPECT_TRUE(kernel.terminal.starts_with(kBrightWhite + "X" + kReset)) << what;
      EXPECT_EQ(ColourLeftOn(kernel.terminal), "") << what << ": " << kernel.terminal.substr(1);
      EXPECT_EQ(kernel.ended, s != SIGTSTP) << what;
      if (s == SIGTSTP) {
        EXPECT_EQ(std::count(kernel.events.begin(), kernel.events.end(), "stop"), 1) << what;
      }
    }
  }
}

TEST_F(RealSystemTest, OnceTheResetIsOutSignalsWriteNothing) {
  for (const int s : {SIGTSTP, SIGTERM}) {
    ResetKernel();
    Run();
    const std::string written = kernel.terminal;
    ASSERT_EQ(written, kBrightWhite + "X" + kReset);
    RunHandler(s);
    EXPECT_EQ(kernel.terminal, written) << s;
  }
}

}  // namespace
}  // namespace hourgate
