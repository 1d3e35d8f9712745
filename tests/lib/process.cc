#include "tests/lib/process.h"

#include "tests/lib/emulator.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <poll.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstdint>
#include <chrono>
#include <fstream>
#include <thread>

namespace hourgate::test {
namespace {

std::string ReadAll(int fd) {
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return data;  // end of file, or EIO once a terminal's child is gone
    }
  }
}

int TempFile() {
  std::string name = TempFolder() + "/hourgate-test-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    ADD_FAILURE() << "no temporary file in " << TempFolder() << ": " << strerror(errno);
    return -1;
  }
  unlink(name.c_str());
  return fd;
}

std::string Rewound(int fd) {
  lseek(fd, 0, SEEK_SET);
  std::string data = ReadAll(fd);
  close(fd);
  return data;
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Reads fd until its end or the deadline; false at the deadline.
bool ReadUntilEnd(int fd, std::string& data, long long deadline) {
  char buffer[65536];
  for (;;) {
    const long long left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int n = poll(&ready, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? false : true;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      data.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return true;  // end of file, or EIO once a terminal's child is gone
    }
  }
}

// Waits for the child until the deadline; false at the deadline.
bool WaitUntil(pid_t pid, int& status, long long deadline) {
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return true;
    if (NowMs() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Whether the test asked for every terminal to fail, as in a chroot
// without devpts.
bool TerminalsRefused() {
  const char* refuse = getenv("HOURGATE_TEST_NO_TERMINAL");
  return refuse != nullptr && std::string(refuse) == "1";
}

int OpenTerminal(int* master, int* terminal, const winsize* size) {
  if (TerminalsRefused()) {
    errno = ENOENT;  // what openpty meets where /dev/ptmx leads nowhere
    return -1;
  }
  return openpty(master, terminal, nullptr, nullptr, size);
}

pid_t ForkOnTerminal(int* master, const termios* modes, const winsize* size) {
  if (TerminalsRefused()) {
    errno = ENOENT;
    return -1;
  }
  return forkpty(master, nullptr, modes, size);
}

// Blocks the signals through the system call itself, since the C library
// refuses to block those it keeps for itself.
void BlockSignals(const std::vector<int>& signals) {
  uint64_t set = 0;
  for (const int s : signals) set |= uint64_t{1} << (s - 1);
  syscall(SYS_rt_sigprocmask, SIG_BLOCK, &set, nullptr, sizeof set);
}

// The program starts as from a login shell: every signal at its default
// and none blocked, whatever the test runner inherited (a background job of
// a script, as CI's parts are, starts with SIGINT and SIGQUIT ignored).
// Each run's options then ignore or block what the test asks.
void DefaultSignals() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int s = 1; s < 65; ++s) sigaction(s, &default_action, nullptr);
  const uint64_t none = 0;
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
}

struct Argv {
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  explicit Argv(std::vector<std::string> s) : strings(std::move(s)) {
    for (std::string& a : strings) pointers.push_back(a.data());
    pointers.push_back(nullptr);
  }
  char** get() { return pointers.data(); }
};

// The last step in a child: nothing of the test's own reaches the program,
// so that a descriptor limit leaves it the three descriptors a script's
// would have; then the limits, and the program.
[[noreturn]] void ExecWithLimits(const std::vector<std::pair<int, rlim_t>>& limits, Argv& argv,
                                 Argv& envp) {
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  for (const auto& [resource, value] : limits) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
  }
  execve(argv.get()[0], argv.get(), envp.get());
  _exit(127);
}

}  // namespace

std::string NoTerminalDevice() {
  int master = -1, terminal = -1;
  if (OpenTerminal(&master, &terminal, nullptr) != 0) {
    return std::string("no terminal device can be opened here (openpty: ") + strerror(errno) +
           "), as in a chroot without devpts";
  }
  close(master);
  close(terminal);
  return "";
}

namespace {

// The descriptors a run hands the program and reads back; -1 where the
// options need none.
struct Plumbing {
  int out_file = -1;      // standard output, as a file
  int err_file = -1;      // standard error, as a file
  int pipe_read = -1;     // standard output through a pipe: the test's end
  int pipe_write = -1;    // and the program's
  int stdin_read = -1;    // standard input: a pipe holding the data
  int err_master = -1;    // standard error on a terminal: the test's end
  int err_terminal = -1;  // and the program's
  int master = -1;        // standard output on a terminal: the test's end
};

// Opens what the options ask for, but the terminal of standard output
// (made with the child); false when something cannot be had.
bool OpenPlumbing(const RunOptions& options, Plumbing& plumbing) {
  plumbing.out_file = TempFile();
  plumbing.err_file = TempFile();
  if (options.stdout_to == Stdout::kBrokenPipe || options.stdout_to == Stdout::kSlowPipe) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    plumbing.pipe_read = fds[0];
    plumbing.pipe_write = fds[1];
    if (options.stdout_to == Stdout::kBrokenPipe) {
      close(plumbing.pipe_read);  // the reader has gone before the first write
      plumbing.pipe_read = -1;
    }
  }
  if (options.stdin_data) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Small enough for the pipe's buffer; the write end closes, so a reader
    // meets the end of the data rather than waiting.
    const ssize_t put = write(fds[1], options.stdin_data->data(), options.stdin_data->size());
    (void)put;
    close(fds[1]);
    plumbing.stdin_read = fds[0];
  }
  if (options.stderr_terminal_columns > 0) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(options.stderr_terminal_columns);
    if (OpenTerminal(&plumbing.err_master, &plumbing.err_terminal, &size) != 0) {
      ADD_FAILURE() << "no terminal for standard error: " << NoTerminalDevice();
      return false;
    }
  }
  return true;
}

// In the child: its descriptors, dispositions and limits as the options
// say, then the program.
[[noreturn]] void ExecProgram(const RunOptions& options, const Plumbing& plumbing, Argv& argv,
                              Argv& envp) {
  DefaultSignals();
  for (const int s : options.ignored_signals) signal(s, SIG_IGN);
  switch (options.stdout_to) {
    case Stdout::kFile: dup2(plumbing.out_file, 1); break;
    case Stdout::kDevFull: {
      const int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
      break;
    }
    case Stdout::kBrokenPipe:
    case Stdout::kSlowPipe: dup2(plumbing.pipe_write, 1); break;
    case Stdout::kClosed: close(1); break;
    case Stdout::kTerminal: break;
  }
  if (options.nonblocking_stdout) fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK);
  dup2(plumbing.err_terminal >= 0 ? plumbing.err_terminal : plumbing.err_file, 2);
  if (plumbing.stdin_read >= 0) dup2(plumbing.stdin_read, 0);
  if (options.close_stdin) close(0);
  ExecWithLimits(options.limits, argv, envp);
}

// Starts the program, on a terminal of its own when its standard output
// is to be one; -1 when it cannot be started.
pid_t StartProgram(const RunOptions& options, Plumbing& plumbing, Argv& argv, Argv& envp) {
  pid_t pid;
  if (options.stdout_to == Stdout::kTerminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(options.terminal_columns);
    // Raw, so the test reads the very bytes the program wrote (no LF to
    // CR LF on the way).
    termios raw{};
    cfmakeraw(&raw);
    pid = ForkOnTerminal(&plumbing.master, &raw, &size);
    if (pid < 0) {
      ADD_FAILURE() << "no terminal for standard output: " << NoTerminalDevice();
      return -1;
    }
  } else {
    pid = fork();
    if (pid < 0) {
      ADD_FAILURE() << "fork: " << strerror(errno);
      return -1;
    }
  }
  if (pid == 0) ExecProgram(options, plumbing, argv, envp);
  return pid;
}

// What the started program wrote, read, and how it ended, waited for: at
// the deadline it is killed.
RunResult Collect(pid_t pid, const RunOptions& options, Plumbing& plumbing) {
  if (plumbing.pipe_write >= 0) close(plumbing.pipe_write);
  if (plumbing.err_terminal >= 0) close(plumbing.err_terminal);
  const long long deadline = NowMs() + options.timeout_ms;
  RunResult result;
  bool finished = true;
  if (plumbing.master >= 0) {
    finished = ReadUntilEnd(plumbing.master, result.out, deadline);
  } else if (plumbing.pipe_read >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(options.slow_pipe_delay_ms));
    finished = ReadUntilEnd(plumbing.pipe_read, result.out, deadline);
    close(plumbing.pipe_read);
  }
  int status = 0;
  if (!finished || !WaitUntil(pid, status, deadline)) {
    result.timed_out = true;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (plumbing.master >= 0) close(plumbing.master);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (plumbing.master < 0 && plumbing.pipe_read < 0 && options.stdout_to != Stdout::kSlowPipe) {
    result.out = Rewound(plumbing.out_file);
  } else {
    close(plumbing.out_file);
  }
  result.err = Rewound(plumbing.err_file);
  if (plumbing.err_master >= 0) close(plumbing.err_master);
  if (plumbing.stdin_read >= 0) {
    fcntl(plumbing.stdin_read, F_SETFL, O_NONBLOCK);
    result.stdin_left = ReadAll(plumbing.stdin_read);
    close(plumbing.stdin_read);
  }
  return result;
}

}  // namespace

RunResult RunProgram(const std::string& path, const RunOptions& options) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
  env.insert(env.end(), options.env.begin(), options.env.end());
  std::vector<std::string> args = CommandFor(path);
  args.insert(args.end(), options.args.begin(), options.args.end());
  Argv argv(args), envp(env);
  Plumbing plumbing;
  if (!OpenPlumbing(options, plumbing)) return {};
  const pid_t pid = StartProgram(options, plumbing, argv, envp);
  if (pid < 0) return {};
  return Collect(pid, options, plumbing);
}

TerminalRun::TerminalRun(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const TerminalOptions& options) {
  std::vector<std::string> all = CommandFor(path);
  all.insert(all.end(), args.begin(), args.end());
  Argv argv(all), envp(env);
  int status_fds[2], pid_fds[2];
  if (pipe(status_fds) != 0 || pipe(pid_fds) != 0) return;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  termios raw{};
  cfmakeraw(&raw);
  raw.c_iflag |= IXON;  // Ctrl-S and Ctrl-Q stop and start the output
  raw.c_cc[VSTOP] = 0x13;
  raw.c_cc[VSTART] = 0x11;
  if (options.tostop) raw.c_lflag |= TOSTOP;
  parent_ = ForkOnTerminal(&master_, &raw, &size);
  if (parent_ < 0) {
    ADD_FAILURE() << "no terminal for the run: " << NoTerminalDevice();
    close(status_fds[0]);
    close(status_fds[1]);
    close(pid_fds[0]);
    close(pid_fds[1]);
    pid_ = 0x7fffffff;
    return;
  }
  if (parent_ == 0) {
    close(status_fds[0]);
    close(pid_fds[0]);
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      DefaultSignals();
      for (const int s : options.ignored_signals) signal(s, SIG_IGN);
      BlockSignals(options.blocked_signals);
      // hourgate writes nothing there; an emulator's own report of a signal
      // must not block on the stalled terminal.
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      const rlimit no_core{0, 0};  // SIGQUIT ends it without a core file
      setrlimit(RLIMIT_CORE, &no_core);
      ExecWithLimits(options.limits, argv, envp);
    }
    setpgid(child, child);
    ssize_t put = write(pid_fds[1], &child, sizeof child);
    // Each stop is reported as a shell sees it, then the end.
    for (;;) {
      int status = 0;
      while (waitpid(child, &status, WUNTRACED) < 0 && errno == EINTR) {
      }
      put = write(status_fds[1], &status, sizeof status);
      if (!WIFSTOPPED(status)) break;
    }
    (void)put;
    _exit(0);
  }
  close(status_fds[1]);
  close(pid_fds[1]);
  // Never -1: kill(-1, ...) would reach every process.
  if (read(pid_fds[0], &pid_, sizeof pid_) != sizeof pid_ || pid_ <= 0) pid_ = 0x7fffffff;
  close(pid_fds[0]);
  status_pipe_ = status_fds[0];
  terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

TerminalRun::~TerminalRun() {
  if (!status_ && pid_ > 0) kill(pid_, SIGKILL);
  const ssize_t put = write(master_, "\x11", 1);  // the output flows again
  (void)put;
  if (terminal_ >= 0) {
    tcflow(terminal_, TCOON);
    close(terminal_);  // else the terminal never ends for the reader below
  }
  if (parent_ > 0) {
    int status = 0;
    // Reading lets the parent's last writes through, should any block.
    std::string rest;
    ReadUntilEnd(master_, rest, NowMs() + 2000);
    waitpid(parent_, &status, 0);
  }
  if (master_ >= 0) close(master_);
  if (status_pipe_ >= 0) close(status_pipe_);
}

bool TerminalRun::WaitUntilBlocked() {
  if (terminal_ < 0) return false;
  const long long deadline = NowMs() + 20000;
  while (NowMs() < deadline) {
    // The terminal takes no more (no room for the program's next bytes),
    // and the program sleeps: in its write, the one place a run waits on
    // a terminal with no handler running.
    pollfd room{terminal_, POLLOUT, 0};
    if (poll(&room, 1, 0) == 0 && State() == 'S') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool TerminalRun::StallOutput() {
  // The terminal reads what is typed in order: once the byte after the
  // Ctrl-S can be read on the program's side, the Ctrl-S has been taken.
  // The program never reads it; the test takes it back.
  if (terminal_ < 0 || write(master_, "\x13p", 2) != 2) return false;
  pollfd typed{terminal_, POLLIN, 0};
  if (poll(&typed, 1, 20000) != 1) return false;
  char probe = 0;
  return read(terminal_, &probe, 1) == 1 && probe == 'p';
}

bool TerminalRun::SuspendOutput() { return terminal_ >= 0 && tcflow(terminal_, TCOOFF) == 0; }

std::string TerminalRun::Drain(int quiet_ms) {
  std::string data;
  char buffer[65536];
  for (;;) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, quiet_ms) != 1) return data;
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return data;
    data.append(buffer, static_cast<size_t>(n));
  }
}

std::string TerminalRun::DrainUntilStopped(int limit_ms) {
  std::string data;
  const long long deadline = NowMs() + limit_ms;
  while (NowMs() < deadline) {
    const std::string got = Drain(50);
    data += got;
    if (got.empty() && Stopped()) break;
  }
  return data;
}

bool TerminalRun::Stopped() const { return State() == 'T'; }

char TerminalRun::State() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close_paren = line.rfind(')');
  if (close_paren == std::string::npos || close_paren + 2 >= line.size()) return 0;
  return line[close_paren + 2];
}

// Reads the parent's reports until the end, or until a stop when
// until_stop is set, for up to wait_ms.
bool TerminalRun::ReadReports(int wait_ms, bool until_stop) {
  const long long deadline = NowMs() + wait_ms;
  while (!status_) {
    pollfd ready{status_pipe_, POLLIN, 0};
    const long long left = deadline - NowMs();
    if (poll(&ready, 1, left > 0 ? static_cast<int>(left) : 0) != 1) return false;
    int status = 0;
    if (read(status_pipe_, &status, sizeof status) != sizeof status) return false;
    if (!WIFSTOPPED(status)) {
      status_ = status;
    } else {
      stop_signals_.push_back(WSTOPSIG(status));
      if (until_stop) return true;
    }
  }
  return true;
}

bool TerminalRun::ReadStatus(int wait_ms) { return ReadReports(wait_ms, false) && status_; }

std::optional<int> TerminalRun::NextStopSignal(int limit_ms) {
  if (stop_signals_.empty()) ReadReports(limit_ms, true);
  if (stop_signals_.empty()) return std::nullopt;
  const int signal_number = stop_signals_.front();
  stop_signals_.erase(stop_signals_.begin());
  return signal_number;
}

std::optional<int> TerminalRun::WaitForEnd(int limit_ms) {
  if (!ReadStatus(limit_ms)) return std::nullopt;
  return status_;
}

int TerminalRun::DrainToEnd(std::string& out, int limit_ms) {
  const long long deadline = NowMs() + limit_ms;
  while (!ReadStatus(0) && NowMs() < deadline) out += Drain(20);
  out += Drain(50);
  return status_.value_or(-1);
}

std::string TzAt(int hour, int minute, int second) {
  // The rule is tests/programs/tz_at.sh's, which every platform's tests share.
  char command[512];
  snprintf(command, sizeof command, "bash '%s' %d %d %d", HOURGATE_TZ_AT, hour, minute, second);
  std::string tz = "TZ=";
  if (FILE* out = popen(command, "r")) {
    char line[64];
    if (fgets(line, sizeof line, out) != nullptr) tz += line;
    pclose(out);
  }
  while (!tz.empty() && tz.back() == '\n') tz.pop_back();
  return tz;
}

bool StillAt(const std::string& tz, int hour, int minute, int second) {
  int h = 0, m = 0, s = 0;
  if (sscanf(tz.c_str(), "TZ=HGT+%d:%d:%d", &h, &m, &s) != 3) {
    ADD_FAILURE() << "not a value of programs/tz_at.sh: " << tz;
    return false;
  }
  const long offset = h * 3600L + m * 60L + s;
  const long wanted = hour * 3600L + minute * 60L + second;
  const long utc = static_cast<long>(time(nullptr) % 86400);
  return ((utc - offset) % 86400 + 86400) % 86400 == wanted;
}

std::string TempFolder() {
  const char* folder = getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace hourgate::test
