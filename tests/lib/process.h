// Runs the built program as a separate process, the way scripts do, with
// its standard output sent where a test wants it.
#ifndef HOURGATE_TESTS_PROCESS_H_
#define HOURGATE_TESTS_PROCESS_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hourgate::test {

// kSlowPipe: a pipe that the test starts reading only after a pause, so a
// large output fills it first.
enum class Stdout { kFile, kDevFull, kBrokenPipe, kClosed, kTerminal, kSlowPipe };

struct RunResult {
  int exit_code = -1;       // -1 when it did not exit normally
  int signal = 0;           // the signal that ended it, if one did
  std::string out;          // standard output (file, or terminal bytes)
  std::string err;          // standard error
  bool timed_out = false;   // killed after RunOptions::timeout_ms
  std::string stdin_left;   // what the program left unread of stdin_data
};

struct RunOptions {
  std::vector<std::string> args;
  std::vector<std::string> env = {};  // added to a minimal environment
  Stdout stdout_to = Stdout::kFile;
  bool close_stdin = false;
  int terminal_columns = 80;
  int stderr_terminal_columns = 0;  // > 0: standard error is a terminal
  std::vector<std::pair<int, rlim_t>> limits = {};  // setrlimit in the child
  std::vector<int> ignored_signals = {};  // SIG_IGN when the program starts
  std::optional<std::string> stdin_data = {};  // standard input: a pipe holding it
  bool nonblocking_stdout = false;  // O_NONBLOCK on standard output
  int slow_pipe_delay_ms = 100;     // kSlowPipe: how long nobody reads
  int timeout_ms = 20000;
};

RunResult RunProgram(const std::string& path, const RunOptions& options);

// Why no terminal can be had here (openpty fails, as in a chroot without
// devpts), or empty when one can. HOURGATE_TEST_NO_TERMINAL=1 in the test's
// environment makes every terminal fail so, to test the skip itself.
std::string NoTerminalDevice();

// Skips the current test, with the reason, where no terminal can be had.
#define SKIP_WITHOUT_A_TERMINAL()                                                 \
  do {                                                                            \
    if (const std::string why = ::hourgate::test::NoTerminalDevice(); !why.empty()) \
      GTEST_SKIP() << why;                                                        \
  } while (false)

// How TerminalRun starts the program, besides its words and environment.
struct TerminalOptions {
  std::vector<int> ignored_signals = {};  // SIG_IGN when the program starts
  // Blocked when the program starts; any signal, also those the C library
  // keeps for itself (set through the system call).
  std::vector<int> blocked_signals = {};
  bool tostop = false;  // a background write to the terminal stops the writer
  std::vector<std::pair<int, rlim_t>> limits = {};  // setrlimit in the program
};

// The program on a terminal of its own that nobody reads until the test
// says so, started as a job-control shell starts a job: in a process group
// of its own, under a parent in the same session.
class TerminalRun {
 public:
  // The program runs in a process group of its own, in the background of
  // the terminal; with tostop, a write to the terminal stops it (SIGTTOU).
  TerminalRun(const std::string& path, const std::vector<std::string>& args,
              const std::vector<std::string>& env, const TerminalOptions& options = {});
  ~TerminalRun();

  pid_t pid() const { return pid_; }
  // Waits until the program has filled the terminal (it takes no more
  // bytes) and sleeps, blocked in its write; false after 20 s without.
  bool WaitUntilBlocked();
  // Stops the terminal's output as Ctrl-S does, and returns once the
  // terminal has taken the Ctrl-S (a byte typed after it has come through):
  // it takes no more bytes. False when that was not seen within 20 s.
  bool StallOutput();
  // Stops the terminal's output as tcflow(TCOOFF) does, at once.
  bool SuspendOutput();
  // Reads what the terminal holds until nothing comes for quiet_ms.
  std::string Drain(int quiet_ms = 100);
  // Reads until the program has stopped and nothing more comes.
  std::string DrainUntilStopped(int limit_ms = 20000);
  bool Stopped() const;
  // The program's state as /proc/PID/stat shows it ('R', 'S', 'T', ...), or
  // 0 when it cannot be read.
  char State() const;
  // Waits up to limit_ms for the end without reading; the wait status, or
  // nothing when the program is still running.
  std::optional<int> WaitForEnd(int limit_ms);
  // Reads everything until the program ends; its wait status.
  int DrainToEnd(std::string& out, int limit_ms = 20000);
  // The signal of the next stop that the parent saw (WSTOPSIG, as a shell
  // reports it), waiting up to limit_ms for it; nothing if none came.
  std::optional<int> NextStopSignal(int limit_ms);

 private:
  int master_ = -1;
  int terminal_ = -1;  // the program's side, kept to look at its state
  pid_t parent_ = -1;  // the session leader that waits for the program
  pid_t pid_ = -1;
  int status_pipe_ = -1;
  std::optional<int> status_;
  std::vector<int> stop_signals_;  // reported, not yet asked for
  bool ReadStatus(int wait_ms);
  bool ReadReports(int wait_ms, bool until_stop);
};

// A TZ value that puts the local time of day at hh:mm:ss right now, and
// waits first, when needed, so that the next half second stays inside that
// second.
std::string TzAt(int hour, int minute, int second);

// Whether the local time of day under a TzAt value is still hh:mm:ss. A
// run whose verdict turns on the second asks it after the run: then the
// clock was read within that second, however slow the machine was to
// start it; otherwise the run proves nothing and is made again.
bool StillAt(const std::string& tz, int hour, int minute, int second);

// The folder for the tests' temporary files: TMPDIR when set, else /tmp.
std::string TempFolder();

}  // namespace hourgate::test

#endif  // HOURGATE_TESTS_PROCESS_H_
