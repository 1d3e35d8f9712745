/*
 * Forks and executes a program with a small fixed environment, then hands back its output and how
 * it ended. Output normally goes to unlinked temporary files that the parent rewinds and reads
 * after the wait; a terminal's output is read from its master side while the child runs. TzAt is
 * separate: it builds an environment entry that a caller can pass in through RunOptions::env.
 */
#include "tests/process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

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

// Unlinking at once leaves the file reachable only through its descriptor, so it disappears when
// the last copy is closed, even if a test aborts.
int TempFile() {
  char name[] = "/tmp/hourgate-test-XXXXXX";
  const int fd = mkstemp(name);
  unlink(name);
  return fd;
}

// The child's writes moved the offset it shares with this descriptor, hence the seek back to the
// start. Closes fd, so the caller must not use it again.
std::string Rewound(int fd) {
  lseek(fd, 0, SEEK_SET);
  std::string data = ReadAll(fd);
  close(fd);
  return data;
}

}  // namespace

RunResult RunProgram(const std::string& path, const RunOptions& options) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
  env.insert(env.end(), options.env.begin(), options.env.end());
  // These pointers refer into program, args and env, which must stay unchanged until execve.
  std::vector<char*> envp, argv;
  std::string program = path;
  argv.push_back(program.data());
  std::vector<std::string> args = options.args;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const int out_file = TempFile();
  const int err_file = TempFile();
  int pipe_fds[2] = {-1, -1};
  if (options.stdout_to == Stdout::kBrokenPipe) {
    if (pipe(pipe_fds) != 0) return {};
    close(pipe_fds[0]);  // the reader has gone before the first write
  }
  int err_master = -1, err_slave = -1;
  if (options.stderr_terminal_columns > 0) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(options.stderr_terminal_columns);
    if (openpty(&err_master, &err_slave, nullptr, nullptr, &size) != 0) return {};
  }
  int master = -1;
  pid_t pid;
  if (options.stdout_to == Stdout::kTerminal) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(options.terminal_columns);
    // Raw, so the test reads the very bytes the program wrote (no LF to
    // CR LF on the way).
    termios raw{};
    cfmakeraw(&raw);
    pid = forkpty(&master, nullptr, &raw, &size);
  } else {
    pid = fork();
  }
  if (pid == 0) {
    // The child keeps its own SIGPIPE disposition: the default.
    signal(SIGPIPE, SIG_DFL);
    switch (options.stdout_to) {
      case Stdout::kFile: dup2(out_file, 1); break;
      case Stdout::kDevFull: {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
        break;
      }
      case Stdout::kBrokenPipe: dup2(pipe_fds[1], 1); break;
      case Stdout::kClosed: close(1); break;
      case Stdout::kTerminal: break;
    }
    dup2(err_slave >= 0 ? err_slave : err_file, 2);
    if (options.close_stdin) close(0);
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve fails. _exit skips the parent's exit handlers and buffered output
    // that fork copied.
    _exit(127);
  }
  if (pipe_fds[1] >= 0) close(pipe_fds[1]);
  if (err_slave >= 0) close(err_slave);
  RunResult result;
  // Read before waiting: a child that fills the terminal would block in its write and never end.
  if (master >= 0) {
    result.out = ReadAll(master);
    close(master);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  if (master < 0) result.out = Rewound(out_file); else close(out_file);
  result.err = Rewound(err_file);
  if (err_master >= 0) close(err_master);
  return result;
}

std::string TzAt(int hour, int minute, int second) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // At least 600 ms of the second must remain; otherwise sleep until 20 ms into the next one.
  if (now.tv_nsec > 400'000'000) {
    const long wait_ns = 1'000'000'000 - now.tv_nsec + 20'000'000;
    const timespec pause{0, wait_ns};
    nanosleep(&pause, nullptr);
    clock_gettime(CLOCK_REALTIME, &now);
  }
  const long utc_of_day = now.tv_sec % 86400;
  // At 10:00:00 UTC with 23:30:00 wanted, 36000 - 84600 = -48600, which wraps to 37800, giving
  // "TZ=HGT+10:30:00".
  const long wanted = hour * 3600L + minute * 60L + second;
  // Local time is UTC minus the offset; offsets run from 0 to 23:59:59.
  const long offset = ((utc_of_day - wanted) % 86400 + 86400) % 86400;
  char tz[32];
  snprintf(tz, sizeof tz, "TZ=HGT+%02ld:%02ld:%02ld", offset / 3600,
           offset / 60 % 60, offset % 60);
  return tz;
}

}  // namespace hourgate::test
