// The real binary in a hostile environment: limits, signals, stalled and
// non-blocking outputs, time zones that are no files. The return code stays
// right, nothing reaches standard error, standard input is never read, the
// terminal gets its colours back and nothing hangs.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/lib/emulator.h"
#include "tests/lib/ending_signals.h"
#include "tests/lib/process.h"

namespace hourgate::test {
namespace {

// Why a limit cannot be tested on this build, or empty when it can.
#ifdef HOURGATE_NO_ADDRESS_LIMIT
constexpr const char* kNoAddressLimit = HOURGATE_NO_ADDRESS_LIMIT;
#else
constexpr const char* kNoAddressLimit = "";
#endif
#ifdef HOURGATE_NO_DESCRIPTOR_LIMIT
constexpr const char* kNoDescriptorLimit = HOURGATE_NO_DESCRIPTOR_LIMIT;
#else
constexpr const char* kNoDescriptorLimit = "";
#endif

// Why a stop cannot be tested as the kernel makes it, or empty when it
// can: qemu-user stops a guest by SIGSTOP, whatever the guest raised, and
// takes every signal itself, so a stopped guest ends only once continued.
#ifdef HOURGATE_EMULATOR
constexpr const char* kNoRealStop =
    "the emulator stops a program by SIGSTOP and takes its signals itself";
#else
constexpr const char* kNoRealStop = "";
#endif

const std::string kProgram = HOURGATE_BINARY;
const std::string kBrightWhite = "\x1b[0;97;40m";
const std::string kReset = "\x1b[0m";
const std::string kNoClock =
    "ERROR!!!  The time of day could not be read...\r\n\r\n\a";

// A token too long for a terminal's buffer, so that a run blocks in its
// write until the test reads.
const std::string kLongToken(130000, 'K');  // within the 128 KiB of one argument
const std::vector<std::string> kBlockingArgs = {"08:00", kLongToken};
const std::vector<std::string> kTerminalEnv = {"TERM=xterm", "PATH=/usr/bin:/bin"};

// A folder of the test's own, removed at the end.
class Scratch {
 public:
  Scratch() {
    std::string name = TempFolder() + "/hourgate-hostile-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder in " << TempFolder() << ": " << strerror(errno);
      name = "/nonexistent";
    }
    path_ = name;
  }
  ~Scratch() {
    const std::string command = "rm -rf '" + path_ + "'";
    EXPECT_EQ(system(command.c_str()), 0);
  }
  const std::string& path() const { return path_; }
  std::string Fifo(const std::string& name) const {
    const std::string file = path_ + "/" + name;
    EXPECT_EQ(mkfifo(file.c_str(), 0600), 0);
    return file;
  }
  std::string File(const std::string& name, const std::string& text) const {
    const std::string file = path_ + "/" + name;
    FILE* f = fopen(file.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return file;
  }

 private:
  std::string path_;
};

// A window of a few minutes around the current UTC time, and its verdict
// as the debug line shows it. Near midnight it is two pairs, one each side,
// so a run that crosses midnight still falls inside.
std::vector<std::string> WindowAroundUtcNow(int offset_minutes = 0) {
  const time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  const int day = 24 * 60;
  const int minute = (utc.tm_hour * 60 + utc.tm_min + offset_minutes) % day;
  const int start = (minute - 2 + day) % day;
  const int end = (minute + 2) % day;
  auto hhmm = [](int m) {
    char text[16];
    snprintf(text, sizeof text, "%02d:%02d", m / 60, m % 60);
    return std::string(text);
  };
  if (start <= end) return {hhmm(start), hhmm(end), "/D"};
  return {hhmm(start), "23:59", "00:00", hhmm(end), "/D"};
}

TEST(Hostile, FileSizeLimitFailsTheWriteNotTheCode) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  for (const Case& c : {Case{{"13:00", "14:00", "/D"}, 0}, Case{{"08:00", "17:00", "/D"}, 1},
                        Case{{}, 0}}) {
    const RunResult r = RunProgram(kProgram, {.args = c.args,
                                              .env = {TzAt(12, 0, 0)},
                                              .limits = {{RLIMIT_FSIZE, 0}}});
    EXPECT_EQ(r.signal, 0) << c.args.size();
    EXPECT_EQ(r.exit_code, c.code) << c.args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

TEST(Hostile, SignalsTheCallerIgnoresStayIgnored) {
  SKIP_WITHOUT_A_TERMINAL();
  const std::vector<int> ignored = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
  TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv, {.ignored_signals = ignored});
  ASSERT_TRUE(run.WaitUntilBlocked());
  for (const int s : ignored) ASSERT_EQ(kill(run.pid(), s), 0);
  std::string out;
  const int status = run.DrainToEnd(out);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(out.ends_with(kReset));
  // Rows of 80: every byte of the token arrives, with the line ends of the
  // wrap between.
  EXPECT_EQ(std::count(out.begin(), out.end(), 'K'), kLongToken.size()) << "the output was cut";
}

// The terminal takes nothing more, and nobody reads: each ending signal
// still ends the run at once, by that signal.
TEST(Hostile, EndingSignalsEndARunBlockedOnAStalledTerminal) {
  SKIP_WITHOUT_A_TERMINAL();
  for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv);
    ASSERT_TRUE(run.WaitUntilBlocked());
    ASSERT_TRUE(run.StallOutput());
    ASSERT_EQ(kill(run.pid(), s), 0);
    const std::optional<int> status = run.WaitForEnd(20000);
    ASSERT_TRUE(status.has_value()) << "still running after signal " << s;
    ASSERT_TRUE(WIFSIGNALED(*status)) << s;
    EXPECT_EQ(WTERMSIG(*status), s);
  }
}

// With no signal allowed to wait in a queue (ulimit -i 0), every ending
// signal still ends a run blocked on a stalled terminal, by that signal:
// sent from outside by kill, which the limit lets through, it comes to
// the handler, whose own sending of it again the limit must not refuse.
TEST(Hostile, EndingSignalsEndTheRunWithNoPendingSignalAllowed) {
  SKIP_WITHOUT_A_TERMINAL();
  for (const int s : EndingSignals()) {
    TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv,
                    {.limits = {{RLIMIT_SIGPENDING, 0}}});
    ASSERT_TRUE(run.WaitUntilBlocked()) << s;
    ASSERT_TRUE(run.StallOutput()) << s;
    ASSERT_EQ(kill(run.pid(), s), 0) << s;
    const std::optional<int> status = run.WaitForEnd(20000);
    ASSERT_TRUE(status.has_value()) << "still running after signal " << s;
    ASSERT_TRUE(WIFSIGNALED(*status)) << s << ": status " << *status;
    EXPECT_EQ(WTERMSIG(*status), s);
  }
}

// Ctrl-Z: the colours go back before the stop, and the run's colour comes
// again when it continues.
TEST(Hostile, StopPutsTheColoursBackAndContinuingSetsThemAgain) {
  SKIP_WITHOUT_A_TERMINAL();
  TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv);
  ASSERT_TRUE(run.WaitUntilBlocked());
  ASSERT_EQ(kill(run.pid(), SIGTSTP), 0);
  const std::string before = run.DrainUntilStopped();
  ASSERT_TRUE(run.Stopped());
  ASSERT_TRUE(before.starts_with(kBrightWhite + "ERROR!!!  "));
  EXPECT_TRUE(before.ends_with(kReset)) << before.substr(before.size() - 20);
  // Stopped by SIGTSTP, as the default action stops: a shell reports 148.
  if (*kNoRealStop == '\0') {
    EXPECT_EQ(run.NextStopSignal(20000), SIGTSTP);
  }

  ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
  std::string after;
  const int status = run.DrainToEnd(after);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(after.starts_with(kBrightWhite)) << after.substr(0, 20);
  EXPECT_TRUE(after.ends_with(kReset));
  const std::string all = before + after;
  EXPECT_EQ(std::count(all.begin(), all.end(), 'K'), kLongToken.size());
}

// Whether the program sleeps in a write of `count` bytes to standard
// output, as /proc/PID/syscall shows it (the call's number differs between
// a 32-bit and a 64-bit program; its arguments do not).
bool InWriteOf(pid_t pid, int count) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fd, buffer, size;
  if (!(file >> number >> fd >> buffer >> size)) return false;
  char expected[16];
  snprintf(expected, sizeof expected, "0x%x", count);
  return fd == "0x1" && size == expected;
}

// The last reset held once it is out (strace delays the return of that
// write), and Ctrl-Z meanwhile: the stop handler runs as the write
// returns, before the run has noted the reset, and neither while stopped
// nor after fg does a colour follow the reset. A run whose hold was over
// before it was seen (a busy machine) proves nothing and is made again.
TEST(Hostile, StopAsTheLastResetGoesOutSetsNoColourAfterIt) {
  if (*kNoRealStop != '\0') GTEST_SKIP() << kNoRealStop;
  SKIP_WITHOUT_A_TERMINAL();
  const std::string strace = "/usr/bin/strace";
  if (access(strace.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << strace << " to hold a write";
  bool held = false;
  for (int attempt = 0; attempt < 5 && !held; ++attempt) {
    // The run's second write is its last, the reset after the debug line.
    TerminalRun run(strace,
                    {"-D", "-qq", "-o", "/dev/null", "-e", "trace=write", "-e",
                     "inject=write:delay_exit=2000000:when=2", kProgram, "00:00", "23:59", "/D"},
                    kTerminalEnv);
    for (int waited = 0; waited < 20000 && !held && run.State() != 0; waited += 5) {
      held = InWriteOf(run.pid(), static_cast<int>(kReset.size()));
      if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!held) continue;
    ASSERT_EQ(kill(run.pid(), SIGTSTP), 0);
    ASSERT_EQ(run.NextStopSignal(20000), SIGTSTP) << "not stopped";
    std::string out = run.Drain(50);
    EXPECT_TRUE(out.ends_with(kReset)) << "stopped with a colour on: " << out;
    ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
    const int status = run.DrainToEnd(out);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(out.starts_with(kBrightWhite + "HOURGATE exit code = 1")) << out;
    EXPECT_TRUE(out.ends_with(kReset)) << "a colour after the reset: " << out;
  }
  EXPECT_TRUE(held) << "the reset's write was never seen held, in 5 runs";
}

// An ending signal that finds room on the terminal puts the colours back.
TEST(Hostile, EndingSignalWithRoomOnTheTerminalPutsTheColoursBack) {
  SKIP_WITHOUT_A_TERMINAL();
  TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv);
  ASSERT_TRUE(run.WaitUntilBlocked());
  ASSERT_EQ(kill(run.pid(), SIGTSTP), 0);
  std::string out = run.DrainUntilStopped(20000);
  ASSERT_TRUE(run.Stopped());
  // Held while stopped, it ends the run as the run continues, before the
  // colour is set again.
  ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
  ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
  const int status = run.DrainToEnd(out);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(out.ends_with(kReset)) << out.substr(0, 40);
  EXPECT_LT(out.size(), kLongToken.size()) << "the run ended before the signal";
}

// Holds the run by SIGSTOP, which no handler sees, empties the terminal,
// then sends s and continues the run: s is the first thing the run takes,
// with its colour showing and room on the terminal. What the terminal got,
// and the wait status.
int EndWithRoomOnTheTerminal(TerminalRun& run, int s, std::string& out) {
  EXPECT_EQ(kill(run.pid(), SIGSTOP), 0);
  out += run.DrainUntilStopped(20000);
  EXPECT_TRUE(run.Stopped()) << s;
  EXPECT_EQ(kill(run.pid(), s), 0) << s << ": " << strerror(errno);
  EXPECT_EQ(kill(run.pid(), SIGCONT), 0) << s << ": " << strerror(errno);
  return run.DrainToEnd(out);
}

// Every signal whose default ends a process, not only the four usual ones,
// taken while the run's colour shows: its handler puts the colours back
// and ends the run by that signal (left at its default, the signal would
// end it with the colour still set).
TEST(Hostile, EveryEndingSignalPutsTheColoursBack) {
  SKIP_WITHOUT_A_TERMINAL();
  for (const int s : EndingSignals()) {
    TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv);
    ASSERT_TRUE(run.WaitUntilBlocked()) << s << ": never blocked, state '" << run.State() << "'";
    std::string out;
    const int status = EndWithRoomOnTheTerminal(run, s, out);
    ASSERT_TRUE(WIFSIGNALED(status)) << s << ": " << status;
    EXPECT_EQ(WTERMSIG(status), s);
    ASSERT_TRUE(out.starts_with(kBrightWhite)) << s;
    EXPECT_TRUE(out.ends_with(kReset)) << s << ": " << out.substr(out.size() - 20);
    EXPECT_LT(std::count(out.begin(), out.end(), 'K'), kLongToken.size()) << s;
  }
}

// In the background of a terminal with TOSTOP, a run that ignores or
// blocks SIGTTOU is let write (the kernel stops only a writer that takes
// SIGTTOU), so its handlers put the colours back as in the foreground.
TEST(Hostile, BackgroundRunTakingNoSigttouPutsTheColoursBack) {
  SKIP_WITHOUT_A_TERMINAL();
  for (const bool ignored : {true, false}) {
    const char* what = ignored ? "SIGTTOU ignored" : "SIGTTOU blocked";
    TerminalOptions options{.tostop = true};
    (ignored ? options.ignored_signals : options.blocked_signals) = {SIGTTOU};
    TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv, options);
    ASSERT_TRUE(run.WaitUntilBlocked()) << what << ": the background write stopped the run";
    std::string out;
    const int status = EndWithRoomOnTheTerminal(run, SIGTERM, out);
    ASSERT_TRUE(WIFSIGNALED(status)) << what << ": " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM) << what;
    EXPECT_TRUE(out.ends_with(kReset)) << what << ": " << out.substr(out.size() - 20);
  }
}

// The signal numbers blocked in /proc/PID/status (SigBlk), as the kernel
// holds them.
std::optional<uint64_t> KernelBlockedSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
  }
  return std::nullopt;
}

// Signals that the caller blocked stay blocked, those the C library keeps
// for itself too (33 and 34 lie below musl's SIGRTMIN, and musl's first
// sigaction unblocks them): sent to the run, they wait, and the run ends
// as it would have, on its own.
TEST(Hostile, SignalsTheCallerBlocksStayBlocked) {
  SKIP_WITHOUT_A_TERMINAL();
  const std::vector<int> blocked = {SIGTERM, SIGUSR1, 33, 34, 40};
  TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv, {.blocked_signals = blocked});
  ASSERT_TRUE(run.WaitUntilBlocked());
  // An emulator keeps the guest's mask itself; the kernel holds its own.
  if (*kNoRealStop == '\0') {
    const std::optional<uint64_t> mask = KernelBlockedSignals(run.pid());
    ASSERT_TRUE(mask.has_value()) << "no SigBlk in /proc/" << run.pid() << "/status";
    for (const int s : blocked) {
      EXPECT_TRUE(*mask >> (s - 1) & 1) << "signal " << s << " was unblocked";
    }
  }
  for (const int s : blocked) ASSERT_EQ(kill(run.pid(), s), 0) << s;
  std::string out;
  const int status = run.DrainToEnd(out);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(out.ends_with(kReset));
  EXPECT_EQ(std::count(out.begin(), out.end(), 'K'), kLongToken.size()) << "the output was cut";
}

// Signals that the caller blocked and that wait, pending, the C library's
// own among them (32 and 33 under glibc, 33 and 34 under musl), stay
// blocked through Ctrl-Z and fg: the run ends on its own, with its code.
TEST(Hostile, BlockedPendingSignalsStayBlockedThroughAStop) {
  if (*kNoRealStop != '\0') GTEST_SKIP() << kNoRealStop;
  SKIP_WITHOUT_A_TERMINAL();
  const std::vector<int> blocked = {32, 33, 34, 40};
  TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv, {.blocked_signals = blocked});
  ASSERT_TRUE(run.WaitUntilBlocked());
  for (const int s : blocked) ASSERT_EQ(kill(run.pid(), s), 0) << s;
  ASSERT_EQ(kill(run.pid(), SIGTSTP), 0);
  std::string out = run.DrainUntilStopped();
  ASSERT_TRUE(run.Stopped());
  ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
  const int status = run.DrainToEnd(out);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(out.ends_with(kReset));
  EXPECT_EQ(std::count(out.begin(), out.end(), 'K'), kLongToken.size()) << "the output was cut";
}

// With no descriptor to spare (ulimit -n 0) poll cannot run at all, and
// the terminal takes nothing more: full, stalled by Ctrl-S, or suspended
// by tcflow(TCOOFF). No handler's write waits on it: an ending signal ends
// the run, and so does a second one sent at once; Ctrl-Z stops it, and
// from the stop SIGTERM ends it as it is continued.
TEST(Hostile, HandlersNeverWaitOnAStalledTerminalWithNoDescriptorFree) {
  if (*kNoDescriptorLimit != '\0') GTEST_SKIP() << kNoDescriptorLimit;
  SKIP_WITHOUT_A_TERMINAL();
  enum class Stall { kFull, kCtrlS, kTcooff };
  struct Case {
    const char* what;
    Stall stall;
  };
  const Case stalls[] = {{"a full terminal", Stall::kFull},
                         {"Ctrl-S", Stall::kCtrlS},
                         {"TCOOFF", Stall::kTcooff}};
  const TerminalOptions no_descriptor{.limits = {{RLIMIT_NOFILE, 0}}};
  for (const Case& c : stalls) {
    for (const std::vector<int>& sent : std::vector<std::vector<int>>{
             {SIGTERM}, {SIGTERM, SIGTERM}, {SIGINT}, {SIGTSTP}}) {
      const std::string what = std::string(c.what) + ", signal " + std::to_string(sent[0]) +
                               (sent.size() > 1 ? " twice" : "");
      TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv, no_descriptor);
      ASSERT_TRUE(run.WaitUntilBlocked()) << what;
      if (c.stall == Stall::kCtrlS) {
        ASSERT_TRUE(run.StallOutput()) << what;
      } else if (c.stall == Stall::kTcooff) {
        ASSERT_TRUE(run.SuspendOutput()) << what;
      }
      // A second signal may find the run already ended by the first.
      for (size_t i = 0; i < sent.size(); ++i) {
        const bool sent_now = kill(run.pid(), sent[i]) == 0;
        ASSERT_TRUE(sent_now || (i > 0 && errno == ESRCH)) << what << ": " << strerror(errno);
      }
      if (sent[0] == SIGTSTP) {
        ASSERT_EQ(run.NextStopSignal(20000), SIGTSTP) << what << ": the run never stopped";
        ASSERT_EQ(kill(run.pid(), SIGTERM), 0) << what;
        ASSERT_EQ(kill(run.pid(), SIGCONT), 0) << what;
      }
      const std::optional<int> status = run.WaitForEnd(20000);
      ASSERT_TRUE(status.has_value()) << what << ": still running";
      ASSERT_TRUE(WIFSIGNALED(*status)) << what << ": " << *status;
      EXPECT_EQ(WTERMSIG(*status), sent[0] == SIGTSTP ? SIGTERM : sent[0]) << what;
    }
  }
}

// An interrupt to a stopped run, then the continue and at once a stop:
// whichever handler the kernel runs first, none runs inside the other, the
// interrupt wins, the last sequence the terminal gets is the reset (never
// the colour again), and the run never stops again. The exact
// interleavings are the unit tests' (through the system-call table); this
// is the real binary under whatever order the kernel picks, with the
// verdict of every run asserted.
TEST(Hostile, InterruptThenStopLeavesTheColoursBack) {
  SKIP_WITHOUT_A_TERMINAL();
  for (int i = 0; i < 10; ++i) {
    TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv);
    ASSERT_TRUE(run.WaitUntilBlocked());
    ASSERT_EQ(kill(run.pid(), SIGTSTP), 0);
    std::string out = run.DrainUntilStopped(20000);
    ASSERT_TRUE(run.Stopped()) << i;
    ASSERT_EQ(kill(run.pid(), SIGINT), 0);
    ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
    kill(run.pid(), SIGTSTP);  // the run may have ended already
    const int status = run.DrainToEnd(out);
    ASSERT_TRUE(WIFSIGNALED(status)) << i << ": " << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT) << i;
    const size_t last_escape = out.rfind('\x1b');
    ASSERT_NE(last_escape, std::string::npos) << i;
    EXPECT_EQ(out.substr(last_escape, 8), kReset) << i;
    if (*kNoRealStop == '\0') {
      EXPECT_EQ(run.NextStopSignal(0), SIGTSTP) << i;
      EXPECT_EQ(run.NextStopSignal(0), std::nullopt) << i << ": the run stopped again";
    }
  }
}

// Whether the process is asleep in nanosleep, as the stop handler is
// while it waits for a stalled terminal (the rest of a run never sleeps
// there), looked at until the deadline.
bool SleepsBefore(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream syscall(path);
    long number = -1;
    if (syscall >> number) {
#ifdef SYS_nanosleep
      if (number == SYS_nanosleep) return true;
#endif
#ifdef SYS_clock_nanosleep_time64
      if (number == SYS_clock_nanosleep_time64) return true;
#endif
      if (number == SYS_clock_nanosleep) return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// Whether this builder may read a process's current system call (the
// kernel asks for the right to trace it).
bool CanSeeSystemCalls(pid_t pid) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  return static_cast<bool>(syscall >> first);
}

// Ctrl-S, then Ctrl-Z, then an ending signal while the stop handler waits
// for the stalled terminal: the ending signal wins, and nobody needs to
// continue the run (kill $pid; wait $pid never hangs). The signal is sent
// once the handler is seen asleep in its wait, which lasts 200 ms of
// sleeps, so a signal sent within 150 ms of the stop reaches it before it
// stops, however slow the machine. A run where the test itself was held
// up longer proves nothing: it is continued, checked for its end, and
// tried again.
TEST(Hostile, EndingSignalWinsOverAStopOnAStalledTerminal) {
  if (*kNoRealStop != '\0') GTEST_SKIP() << kNoRealStop;
  SKIP_WITHOUT_A_TERMINAL();
  for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGRTMAX}) {
    int conclusive = 0;
    for (int attempt = 0; attempt < 20 && conclusive < 3; ++attempt) {
      TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv);
      ASSERT_TRUE(run.WaitUntilBlocked());
      if (!CanSeeSystemCalls(run.pid())) {
        GTEST_SKIP() << "/proc/PID/syscall cannot be read here, so the stop's wait cannot be seen";
      }
      ASSERT_TRUE(run.StallOutput());
      const auto stop_sent = std::chrono::steady_clock::now();
      const auto in_time = stop_sent + std::chrono::milliseconds(150);
      ASSERT_EQ(kill(run.pid(), SIGTSTP), 0);
      const bool waiting = SleepsBefore(run.pid(), in_time);
      ASSERT_EQ(kill(run.pid(), s), 0);
      const bool conclusive_run = waiting && std::chrono::steady_clock::now() < in_time;
      if (!conclusive_run) kill(run.pid(), SIGCONT);
      const std::optional<int> status = run.WaitForEnd(20000);
      ASSERT_TRUE(status.has_value()) << "signal " << s << " left the run stopped";
      ASSERT_TRUE(WIFSIGNALED(*status)) << s << ": " << *status;
      EXPECT_EQ(WTERMSIG(*status), s);
      if (conclusive_run) ++conclusive;
    }
    EXPECT_EQ(conclusive, 3) << "signal " << s << ": the test was held up in every run";
  }
}

// A run in a session of its own (setsid: an orphaned process group, which
// no shell can continue) is not stopped by SIGTSTP, as the default action
// would not stop it: it runs on to its end.
TEST(Hostile, StopInAnOrphanedProcessGroupIsDiscarded) {
  if (*kNoRealStop != '\0') GTEST_SKIP() << kNoRealStop;
  SKIP_WITHOUT_A_TERMINAL();
  int master = -1, terminal = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, &size), 0);
  std::vector<std::string> words = CommandFor(kProgram);
  words.insert(words.end(), kBlockingArgs.begin(), kBlockingArgs.end());
  std::vector<char*> argv, envp;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = kTerminalEnv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // the terminal, opened before, does not become its own
    dup2(terminal, STDOUT_FILENO);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDERR_FILENO);
    close(master);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(terminal);
  ASSERT_GT(pid, 0);
  // The handlers are in place before the first byte comes.
  pollfd first{master, POLLIN, 0};
  ASSERT_EQ(poll(&first, 1, 20000), 1);
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  std::string out;
  int stops = 0, status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    char buffer[65536];
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 20) == 1) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) out.append(buffer, static_cast<size_t>(n));
    }
    const pid_t waited = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (waited == pid && WIFSTOPPED(status)) {
      ++stops;
      kill(pid, SIGCONT);
      continue;
    }
    if (waited == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  // What the terminal still holds, up to the end that the run's exit
  // makes (EIO).
  for (;;) {
    char buffer[65536];
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 20000) != 1) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  EXPECT_EQ(stops, 0) << "the orphaned run was stopped";
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), 'K'), kLongToken.size());
}

// Signals 32 and 33 are the C library's own (below SIGRTMIN): no program
// may handle them, so they end a coloured run without the reset, as the
// README says; they still end it at once, by that signal.
TEST(Hostile, SignalsOfTheCLibraryEndTheRunAtOnce) {
  SKIP_WITHOUT_A_TERMINAL();
  ASSERT_GT(SIGRTMIN, 32) << "the C library keeps no signal of its own: the README is wrong";
  // GNU make starts its commands with these two ignored (a package build
  // runs the suite so), an ignored signal stays ignored across exec, and
  // the C library refuses to change them: they are put back to their
  // default by the system call itself (an all-zero action is SIG_DFL on
  // every architecture), so that the run inherits what a shell gives it.
  for (int s = 32; s < SIGRTMIN; ++s) {
    unsigned char default_action[64] = {};
    syscall(SYS_rt_sigaction, s, default_action, nullptr, sizeof(uint64_t));
  }
  struct sigaction probe{};
  for (int s = 32; s < SIGRTMIN; ++s) {
    EXPECT_NE(sigaction(s, nullptr, &probe), 0) << s << " can be handled: the README is wrong";
    TerminalRun run(kProgram, kBlockingArgs, kTerminalEnv);
    ASSERT_TRUE(run.WaitUntilBlocked());
    ASSERT_EQ(kill(run.pid(), s), 0);
    const std::optional<int> status = run.WaitForEnd(20000);
    ASSERT_TRUE(status.has_value()) << "still running after signal " << s;
    ASSERT_TRUE(WIFSIGNALED(*status)) << s;
    EXPECT_EQ(WTERMSIG(*status), s);
  }
}

// A run in the background of a terminal with TOSTOP stops at its first
// write; ended from there (kill, then continue, as a shell's kill of a
// stopped job does), it must not stop again on its own reset.
TEST(Hostile, BackgroundRunEndsAtOnceWithoutStoppingOnItsReset) {
  SKIP_WITHOUT_A_TERMINAL();
  for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
    TerminalRun run(kProgram, {"00:00", "23:59", "/D"}, kTerminalEnv, {.tostop = true});
    for (int waited = 0; waited < 20000 && !run.Stopped(); waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(run.Stopped()) << "the background write did not stop the run";
    ASSERT_EQ(kill(run.pid(), s), 0);
    ASSERT_EQ(kill(run.pid(), SIGCONT), 0);
    const std::optional<int> status = run.WaitForEnd(20000);
    ASSERT_TRUE(status.has_value()) << "still there after signal " << s;
    ASSERT_TRUE(WIFSIGNALED(*status)) << s;
    EXPECT_EQ(WTERMSIG(*status), s);
  }
}

struct ZoneCase {
  std::string what;
  std::vector<std::string> env;
  Stdout stdout_to;
};

// Zones that name a FIFO, standard input or the terminal: no wait, no
// input read, and no verdict in UTC for a zone that cannot be read: the
// error form.
TEST(Hostile, ZonesThatAreNoFilesNeverHangOrReadInput) {
  Scratch scratch;
  const std::string fifo = scratch.Fifo("zone");
  scratch.Fifo("Nowhere");
  const ZoneCase cases[] = {
      {"a FIFO", {"TZ=:" + fifo}, Stdout::kFile},
      {"a FIFO without the colon", {"TZ=" + fifo}, Stdout::kFile},
      {"a FIFO under TZDIR", {"TZDIR=" + scratch.path(), "TZ=Nowhere"}, Stdout::kFile},
      {"standard input", {"TZ=:/dev/stdin"}, Stdout::kFile},
      {"the terminal", {"TZ=:/dev/tty"}, Stdout::kTerminal},
      {"a folder", {"TZ=:" + scratch.path()}, Stdout::kFile},
  };
  const std::string no_terminal = NoTerminalDevice();
  for (const ZoneCase& c : cases) {
    if (c.stdout_to == Stdout::kTerminal && !no_terminal.empty()) continue;
    const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(),
                                              .env = c.env,
                                              .stdout_to = c.stdout_to,
                                              .stdin_data = "script input\n",
                                              .timeout_ms = 20000});
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.out;
    // On the terminal the error line comes in the program's colours.
    EXPECT_NE(r.out.find(kNoClock), std::string::npos) << c.what << ": " << r.out.substr(0, 60);
    EXPECT_EQ(r.stdin_left, "script input\n") << c.what;
    EXPECT_EQ(r.err, "") << c.what;
  }  if (!no_terminal.empty()) GTEST_SKIP() << "the terminal's case: " << no_terminal;
}

// A zone file last changed past 2038 is read like any other: the zone
// check's stat must hold a 64-bit time on 32-bit targets too, or the file
// would count as unreadable and give no verdict.
TEST(Hostile, ZoneFileChangedPast2038IsRead) {
  const std::string tokyo = "/usr/share/zoneinfo/Asia/Tokyo";  // UTC+9, no DST
  FILE* in = fopen(tokyo.c_str(), "rb");
  if (in == nullptr) GTEST_SKIP() << tokyo << " is not installed (Debian package tzdata)";
  Scratch scratch;
  std::string bytes;
  for (int c; (c = fgetc(in)) != EOF;) bytes += static_cast<char>(c);
  fclose(in);
  const std::string zone = scratch.File("Tokyo", bytes);
  const timespec in_2040[2] = {{2209032000, 0}, {2209032000, 0}};  // 2040-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, zone.c_str(), in_2040, 0), 0);
  const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(9 * 60),
                                            .env = {"TZ=:" + zone}});
  EXPECT_EQ(r.exit_code, 1) << r.out.substr(0, 80);
  EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n");
}

// A zone file that opens but is not a whole TZif file gives no verdict in
// UTC, as the C library would give silently: the usual error form, and 0.
// A file larger than any zone is refused without being read.
TEST(Hostile, ZoneFileThatIsNotWholeIsAnError) {
  const std::string tokyo = "/usr/share/zoneinfo/Asia/Tokyo";
  FILE* in = fopen(tokyo.c_str(), "rb");
  if (in == nullptr) GTEST_SKIP() << tokyo << " is not installed (Debian package tzdata)";
  std::string bytes;
  for (int c; (c = fgetc(in)) != EOF;) bytes += static_cast<char>(c);
  fclose(in);
  Scratch scratch;
  const std::string cases[][2] = {
      {"cut after 100 bytes", bytes.substr(0, 100)},
      {"empty", ""},
      {"a wrong magic", "TZjf" + bytes.substr(4)},
      {"padded past its end", bytes + std::string(64, '\0')},
  };
  for (const auto& c : cases) {
    const std::string zone = scratch.File("zone", c[1]);
    const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(9 * 60),
                                              .env = {"TZ=:" + zone}});
    EXPECT_EQ(r.exit_code, 0) << c[0];
    EXPECT_TRUE(r.out.starts_with(kNoClock)) << c[0] << ": " << r.out.substr(0, 60);
  }
  const std::string large = scratch.File("large", bytes);
  ASSERT_EQ(truncate(large.c_str(), 1 << 30), 0);  // 1 GiB, sparse
  // Read whole, it would not even fit the address space left to it (where
  // a limit means anything here).
  std::vector<std::pair<int, rlim_t>> limits;
  if (*kNoAddressLimit == '\0') limits.push_back({RLIMIT_AS, 64 << 20});
  const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(9 * 60),
                                            .env = {"TZ=:" + large},
                                            .limits = limits});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.starts_with(kNoClock)) << r.out.substr(0, 60);
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  FILE* in = fopen(path.c_str(), "rb");
  if (in == nullptr) return bytes;
  for (int c; (c = fgetc(in)) != EOF;) bytes += static_cast<char>(c);
  fclose(in);
  return bytes;
}

const std::string kTokyo = "/usr/share/zoneinfo/Asia/Tokyo";  // UTC+9, no DST

// Every run's verdict while a flipper races it: the zone's own (1 here),
// or the error form; never another zone's, never a silent UTC.
void ExpectTheZonesVerdictOrTheError(const RunResult& r, const std::string& what,
                                     int& errors) {
  if (r.out.starts_with(kNoClock)) {
    ++errors;
    EXPECT_EQ(r.exit_code, 0) << what;
  } else {
    EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n") << what;
    EXPECT_EQ(r.exit_code, 1) << what;
  }
  EXPECT_FALSE(r.timed_out) << what;
  EXPECT_EQ(r.err, "") << what;
}

// A link flipped between a zone file and another target while runs go
// on: the link is read once and the file opened by its own name. Flipped
// to a FIFO, no run ever opens it (a writer waiting on it would be let
// through) or waits on it: each gives Tokyo's verdict or the error form
// of a zone that cannot be read. Flipped to a copy of the same zone, no
// run ever meets a changed path: every one gives Tokyo's verdict.
TEST(Hostile, ZoneSwappedForAFifoNeverOpensIt) {
  if (access(kTokyo.c_str(), R_OK) != 0) GTEST_SKIP() << kTokyo << " is not installed (tzdata)";
  Scratch scratch;
  const std::string fifo = scratch.Fifo("fifo");
  const std::string copy = scratch.File("Tokyo", ReadWholeFile(kTokyo));
  const std::string link = scratch.path() + "/zone", next = scratch.path() + "/next";
  for (const std::string& other : {fifo, copy}) {
    unlink(link.c_str());
    ASSERT_EQ(symlink(kTokyo.c_str(), link.c_str()), 0);
    std::atomic<bool> done{false};
    std::atomic<int> fifo_opened{0};
    std::thread writer([&] {
      // Blocks until someone opens the FIFO for reading.
      while (!done && other == fifo) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0 && !done) ++fifo_opened;
        if (fd >= 0) close(fd);
      }
    });
    std::thread flipper([&] {
      for (bool to_other = true; !done; to_other = !to_other) {
        unlink(next.c_str());
        if (symlink((to_other ? other : kTokyo).c_str(), next.c_str()) == 0) {
          rename(next.c_str(), link.c_str());
        }
      }
    });
    int errors = 0;
    for (int i = 0; i < 300; ++i) {
      const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(9 * 60),
                                                .env = {"TZ=:" + link},
                                                .timeout_ms = 20000});
      ExpectTheZonesVerdictOrTheError(r, other + ", run " + std::to_string(i), errors);
    }
    done = true;
    flipper.join();
    if (other == fifo) {
      const int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the writer's last
      writer.join();
      close(release);
      EXPECT_EQ(fifo_opened, 0) << "runs that opened the FIFO";
    } else {
      writer.join();
      EXPECT_EQ(errors, 0) << "runs that met a changed path";
    }
  }
}

// A zone file rewritten in place (truncated, then written again in two
// halves) while runs go on: a run reads it once, so it sees the whole
// file, or a part that fails the check and gives the error form; never
// the UTC verdict that a second reading of a half-written file gave.
TEST(Hostile, ZoneFileRewrittenInPlaceNeverGivesUtc) {
  const std::string bytes = ReadWholeFile(kTokyo);
  if (bytes.empty()) GTEST_SKIP() << kTokyo << " is not installed (tzdata)";
  Scratch scratch;
  const std::string zone = scratch.File("flip.tz", bytes);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) {
      const int fd = open(zone.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0) continue;
      const size_t half = bytes.size() / 2;
      EXPECT_EQ(write(fd, bytes.data(), half), static_cast<ssize_t>(half));
      EXPECT_EQ(write(fd, bytes.data() + half, bytes.size() - half),
                static_cast<ssize_t>(bytes.size() - half));
      close(fd);
    }
  });
  // Inside in Tokyo only: UTC's verdict would be 0 without the error.
  int errors = 0;
  for (int i = 0; i < 300; ++i) {
    const RunResult r =
        RunProgram(kProgram, {.args = WindowAroundUtcNow(9 * 60), .env = {"TZ=:" + zone}});
    ExpectTheZonesVerdictOrTheError(r, "run " + std::to_string(i), errors);
  }
  done = true;
  writer.join();
  std::printf("%d of 300 runs read a file cut short\n", errors);
}

// The system's zones give their own time: a plain one, its leap-second
// twin (12-byte leap records; the clock 27 seconds behind, which a window
// of minutes keeps inside) and a file whose footer's rule is longer than
// any the C library's reader takes (its limit is 510 bytes).
TEST(Hostile, ZoneFilesGiveTheirOwnTime) {
  const std::string bytes = ReadWholeFile(kTokyo);
  if (bytes.empty()) GTEST_SKIP() << kTokyo << " is not installed (tzdata)";
  Scratch scratch;
  const size_t footer = bytes.rfind('\n', bytes.size() - 2);
  ASSERT_NE(footer, std::string::npos);
  const std::string long_footer =
      scratch.File("long", bytes.substr(0, footer) + "\n<" + std::string(600, 'J') + ">-9\n");
  std::vector<std::string> zones = {"TZ=Asia/Tokyo", "TZ=:" + kTokyo, "TZ=:" + long_footer};
  const bool leap_zones = access("/usr/share/zoneinfo/right/Asia/Tokyo", R_OK) == 0;
  if (leap_zones) zones.push_back("TZ=right/Asia/Tokyo");
  for (const std::string& tz : zones) {
    const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(9 * 60), .env = {tz}});
    EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n") << tz.substr(0, 60);
    EXPECT_EQ(r.exit_code, 1) << tz.substr(0, 60);
  }
  if (!leap_zones) {
    GTEST_SKIP() << "no right/Asia/Tokyo: the leap-second zones are not installed "
                    "(Debian package tzdata, or tzdata-legacy where it has them)";
  }
}

// A zone that cannot be found is never UTC in silence: a missing or
// mistyped name, an absolute path where no file is, no zone folder at
// all (a bare container) give the error form. What means UTC by itself
// stays UTC, and a rule needs no file.
TEST(Hostile, ZoneThatIsNotThereIsAnError) {
  Scratch scratch;
  const std::string loop = scratch.path() + "/loop";
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
  const std::string no_zones = "TZDIR=" + scratch.path() + "/empty";
  ASSERT_EQ(mkdir((scratch.path() + "/empty").c_str(), 0700), 0);
  struct Case {
    std::vector<std::string> env;
    bool utc;
  };
  const Case cases[] = {
      {{"TZ=:/etc/passwd/x"}, false},  // under a file that is no folder
      {{"TZ=:" + scratch.path() + "/missing"}, false},
      {{"TZ=" + scratch.path() + "/missing"}, false},
      {{"TZ=:" + loop}, false},
      {{"TZ=Europe/Berln"}, false},
      {{"TZ=Europe/Nowhere"}, false},
      {{no_zones, "TZ=Europe/Berlin"}, false},
      {{no_zones, "TZ=:Europe/Berlin"}, false},
      {{"TZ=EST25"}, false},  // an offset out of range
      {{"TZ=EST5:"}, false},  // cut short
      {{no_zones, "TZ=UTC"}, true},
      {{no_zones, "TZ=Etc/UTC"}, true},
      {{no_zones, "TZ=Zulu"}, true},
      {{no_zones, "TZ=UTC0"}, true},
      {{"TZ="}, true},
      {{"TZ=:"}, true},
  };
  for (const Case& c : cases) {
    const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(), .env = c.env});
    const std::string what = c.env.back();
    if (c.utc) {
      EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n") << what;
    } else {
      EXPECT_TRUE(r.out.starts_with(kNoClock)) << what << ": " << r.out.substr(0, 60);
      EXPECT_EQ(r.exit_code, 0) << what;
    }
    EXPECT_EQ(r.err, "") << what;
  }
  // The bare-container recipe: a rule string, no file at all.
  const RunResult r = RunProgram(
      kProgram, {.args = {"00:00", "23:59", "/D"},
                 .env = {no_zones, "TZ=CET-1CEST,M3.5.0,M10.5.0/3"}});
  EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n");
}

// A rule string stays a rule whatever makes the lookup of its name fail:
// a loop of links named like it, a TZDIR that is no folder.
TEST(Hostile, FailedLookupLeavesARuleARule) {
  Scratch scratch;
  const std::string loop = scratch.path() + "/JST-9";
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
  const std::string not_a_folder = scratch.File("plain", "x");
  for (const std::string& tzdir : {scratch.path(), not_a_folder}) {
    const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(9 * 60),
                                              .env = {"TZ=JST-9", "TZDIR=" + tzdir}});
    EXPECT_EQ(r.exit_code, 1) << tzdir << ": " << r.out.substr(0, 60);
    EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n") << tzdir;
  }
}

// A rule string that names a FIFO under TZDIR is read as the rule, as the
// C library reads any TZ for which it finds no zone file.
TEST(Hostile, RuleNamingAFifoIsReadAsTheRule) {
  Scratch scratch;
  const std::string tz = TzAt(12, 0, 0);  // "TZ=HGT+hh:mm:ss"
  scratch.Fifo(tz.substr(3));
  const RunResult r = RunProgram(kProgram, {.args = {"11:59", "12:01", "15:00", "15:01", "/D"},
                                            .env = {"TZDIR=" + scratch.path(), tz},
                                            .timeout_ms = 20000});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1);
}

// With no descriptor free the zone file cannot be opened: no verdict in
// UTC, but the usual error form and return code 0. A rule string needs no
// file and still gives its verdict.
TEST(Hostile, ZoneThatCannotBeOpenedIsAnError) {
  if (*kNoDescriptorLimit != '\0') GTEST_SKIP() << kNoDescriptorLimit;
  Scratch scratch;
  const std::string zone = scratch.File("zone", "not read\n");
  RunResult r = RunProgram(kProgram, {.args = {"00:00", "23:59", "/D"},
                                      .env = {"TZ=:" + zone},
                                      .limits = {{RLIMIT_NOFILE, 3}}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.starts_with(kNoClock)) << r.out.substr(0, 80);
  EXPECT_EQ(r.err, "");

  r = RunProgram(kProgram, {.args = {"11:59", "12:01", "/D"},
                            .env = {TzAt(12, 0, 0)},
                            .limits = {{RLIMIT_NOFILE, 3}}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n");
}

// The zone takes one descriptor, for as long as it reads the file: the
// last free one is enough, whichever it is (standard input closed, a
// descriptor inherited below the limit), and the verdict is the zone's.
TEST(Hostile, LastFreeDescriptorReadsTheZone) {
  if (*kNoDescriptorLimit != '\0') GTEST_SKIP() << kNoDescriptorLimit;
  if (access(kTokyo.c_str(), R_OK) != 0) GTEST_SKIP() << kTokyo << " is not installed (tzdata)";
  for (int run = 0; run < 3; ++run) {
    const std::vector<std::string> window = WindowAroundUtcNow(9 * 60);
    std::string words;
    for (const std::string& w : window) words += " " + w;
    struct Case {
      const char* what;
      std::string command;
    };
    // The program's path quoted for the shell: a build folder may hold a
    // space (and holds no single quote).
    const std::string program = "'" + kProgram + "'";
    const Case cases[] = {
        {"ulimit -n 4", "ulimit -n 4; exec " + program + words},
        {"ulimit -n 5, fd 3 inherited", "ulimit -n 5; exec 3</dev/null; exec " + program + words},
    };
    for (const Case& c : cases) {
      const RunResult r = RunProgram("/bin/sh", {.args = {"-c", c.command},
                                                 .env = {"TZ=Asia/Tokyo"}});
      EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n") << c.what;
      EXPECT_EQ(r.exit_code, 1) << c.what;
      EXPECT_EQ(r.err, "") << c.what;
    }
    // The shell cannot close standard input under a limit of three.
    const RunResult r = RunProgram(kProgram, {.args = window,
                                              .env = {"TZ=Asia/Tokyo"},
                                              .close_stdin = true,
                                              .limits = {{RLIMIT_NOFILE, 3}}});
    EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n") << "ulimit -n 3, stdin closed";
    EXPECT_EQ(r.exit_code, 1) << "ulimit -n 3, stdin closed";
  }
}

// Under an address-space limit that leaves no room for a heap, and under
// a data limit with no room for the zone file's buffer in the data
// segment (224 KB: glibc's start-up takes up to 188 KB of it), the
// zone file is still read, into the program's own buffer on the stack:
// the zone's verdict.
TEST(Hostile, ZoneIsReadUnderATightAddressLimit) {
  if (*kNoAddressLimit != '\0') GTEST_SKIP() << kNoAddressLimit;
  if (access(kTokyo.c_str(), R_OK) != 0) GTEST_SKIP() << kTokyo << " is not installed (tzdata)";
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    const rlim_t limit = resource == RLIMIT_AS ? 2000 << 10 : 224 << 10;
    for (const std::string& tz : {std::string("TZ=Asia/Tokyo"), std::string("TZ=JST-9")}) {
      const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(9 * 60),
                                                .env = {tz},
                                                .limits = {{resource, limit}}});
      EXPECT_EQ(r.signal, 0) << tz << " under limit " << resource;
      EXPECT_EQ(r.out, "HOURGATE exit code = 1 \r\n") << tz << " under limit " << resource;
      EXPECT_EQ(r.exit_code, 1) << tz << " under limit " << resource;
    }
  }
}

// The lowest limits under which the man page (LIMITS) says the static
// x86-64 binaries still run: each the lowest value (in KB, as ulimit takes it) at
// which every run gave the verdict, bisected in steps of 4 KB with 20 runs
// at each step, then held in 200 runs at the value (measured 2026-12-26;
// the stack's again for every form of TZ on 2027-01-04).
// A zone file's 64 KiB buffer is on the stack; the stack is placed at
// random, so 4 KB less fails in some runs only. Each run here at its
// value, ten times, with every form of TZ: a zone file (UTC is one where
// tzdata is installed) and what needs none (a rule, TZ empty): a floor that
// moves (the program or the C library grew) fails here until the man page
// says it.
TEST(Hostile, RunsAtTheDocumentedLimitFloors) {
  if (*kNoAddressLimit != '\0') GTEST_SKIP() << kNoAddressLimit;
  const std::string libc = HOURGATE_PROGRAM_LIBC, processor = HOURGATE_PROGRAM_PROCESSOR;
  if (processor != "x86_64" && processor != "AMD64") {
    GTEST_SKIP() << "the floors are measured for x86-64, not " << processor;
  }
  if (access(kTokyo.c_str(), R_OK) != 0) GTEST_SKIP() << kTokyo << " is not installed (tzdata)";
  const bool musl = libc == "musl";
  ASSERT_TRUE(musl || libc == "glibc") << libc;
  struct Floor {
    const char* ulimit;
    int resource;
    rlim_t zone_file_kb, rule_kb;
  };
  const Floor floors[] = {
      {"ulimit -d", RLIMIT_DATA, musl ? 8u : 188u, musl ? 8u : 188u},
      {"ulimit -s", RLIMIT_STACK, 84, 20},
      {"ulimit -v", RLIMIT_AS, musl ? 188u : 1028u, musl ? 188u : 1028u},
  };
  if (access("/usr/share/zoneinfo/UTC", R_OK) != 0) {
    GTEST_SKIP() << "/usr/share/zoneinfo/UTC is not installed (tzdata)";
  }
  struct Zone {
    const char* tz;
    bool zone_file;
    int offset_minutes;
  };
  const Zone zones[] = {{"TZ=Asia/Tokyo", true, 9 * 60}, {"TZ=UTC", true, 0},
                        {"TZ=JST-9", false, 9 * 60}, {"TZ=UTC0", false, 0}, {"TZ=", false, 0}};
  for (const Floor& f : floors) {
    for (const Zone& z : zones) {
      const rlim_t kb = z.zone_file ? f.zone_file_kb : f.rule_kb;
      const std::string what = libc + ", " + f.ulimit + " " + std::to_string(kb) + ", " + z.tz;
      for (int run = 0; run < 10; ++run) {
        const RunResult r = RunProgram(kProgram, {.args = WindowAroundUtcNow(z.offset_minutes),
                                                  .env = {z.tz},
                                                  .limits = {{f.resource, kb << 10}}});
        ASSERT_EQ(r.signal, 0) << what << ", run " << run;
        ASSERT_EQ(r.out, "HOURGATE exit code = 1 \r\n") << what << ", run " << run;
        ASSERT_EQ(r.exit_code, 1) << what << ", run " << run;
      }
    }
  }
}

// A clock that fails (as a 32-bit one does past 2038) gives no verdict.
TEST(Hostile, FailingClockIsAnErrorNotAVerdict) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"00:00", "00:00", "/D"}, {"00:00", "23:59"}}) {
    const RunResult r = RunProgram(HOURGATE_CLOCK_FAILS_BINARY, {.args = args});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(r.out.starts_with(kNoClock)) << r.out.substr(0, 80);
    EXPECT_EQ(r.err, "");
  }
}

// A pipe that its parent set non-blocking, read late: every byte arrives.
TEST(Hostile, NonBlockingOutputLosesNothing) {
  const std::string token(120000, 'N');
  const RunResult r = RunProgram(kProgram, {.args = {"08:00", token},
                                            .env = {TzAt(12, 0, 0)},
                                            .stdout_to = Stdout::kSlowPipe,
                                            .nonblocking_stdout = true});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.starts_with("ERROR!!!  \r\nInvalid time range entered = 08:00 " + token +
                                "\r\n\r\n\a"));
  EXPECT_TRUE(r.out.ends_with("Oct. 1989.\r\n")) << r.out.size();
  EXPECT_EQ(r.err, "");
}

// No descriptor may be polled (a descriptor limit of 0 makes poll fail):
// a full non-blocking pipe is still waited on, not spun on, so a limit of
// one second of CPU is never reached and nothing is lost.
TEST(Hostile, FailingPollNeverSpins) {
  if (*kNoDescriptorLimit != '\0') GTEST_SKIP() << kNoDescriptorLimit;
  const std::string token(120000, 'N');
  const RunResult r = RunProgram(kProgram, {.args = {"08:00", token},
                                            .env = {"TZ=UTC0"},
                                            .stdout_to = Stdout::kSlowPipe,
                                            .limits = {{RLIMIT_NOFILE, 0}, {RLIMIT_CPU, 1}},
                                            .nonblocking_stdout = true,
                                            .slow_pipe_delay_ms = 2500});
  EXPECT_EQ(r.signal, 0) << "SIGXCPU is 24";
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.ends_with("Oct. 1989.\r\n")) << r.out.size();
}

// Words past the sixteenth token are never copied: with 1.7 MB of them
// under a 4 MB address-space limit the run still gives its verdict.
TEST(Hostile, IgnoredWordsCostNoMemory) {
  if (*kNoAddressLimit != '\0') GTEST_SKIP() << kNoAddressLimit;
  std::vector<std::string> args = {"08:00", "17:00"};
  for (int i = 0; i < 7; ++i) {
    args.push_back("01:00");
    args.push_back("01:01");
  }
  for (int i = 0; i < 17; ++i) args.push_back(std::string(100000, 'Z'));
  const RunResult r = RunProgram(kProgram, {.args = args,
                                            .env = {TzAt(12, 0, 0)},
                                            .limits = {{RLIMIT_AS, 4 << 20}}});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

// Sixteen long words that are all read, 1.9 MB under a 4 MB address-space
// limit: the run needs no memory of its own for them, so it writes its
// whole error line, quoting both words of the first pair, and the usage.
// A run that copied the words would run out before it could write it.
TEST(Hostile, LongWordsNeedNoMemoryOfTheirOwn) {
  if (*kNoAddressLimit != '\0') GTEST_SKIP() << kNoAddressLimit;
  const std::vector<std::string> args(16, std::string(120000, 'q'));
  const RunResult r = RunProgram(kProgram, {.args = args,
                                            .env = {TzAt(12, 0, 0)},
                                            .limits = {{RLIMIT_AS, 4 << 20}}});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, 0);
  const std::string word(120000, 'Q');
  EXPECT_TRUE(r.out.starts_with("ERROR!!!  \r\nInvalid time range entered = " + word + " " +
                                word + "\r\n\r\n\a"))
      << r.out.size();
  EXPECT_TRUE(r.out.ends_with("Oct. 1989.\r\n")) << r.out.size();
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace hourgate::test
