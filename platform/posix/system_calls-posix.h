// The system calls of the POSIX layer, behind one table of function
// pointers, so that a test can make any of them fail, block or report
// what it likes at exactly the step it wants (EINTR, EAGAIN, a poll that
// cannot run, a signal that arrives in between), every time, without
// racing a real process for it.
//
// The layer calls g_sys.write(...) where it would call write(...). A test
// replaces an entry for the length of a scope:
//
//   const SavedSystemCalls saved;            // puts the table back at the end
//   g_sys.poll = [](pollfd*, nfds_t, int) {  // a capture-less lambda
//     errno = EINVAL;
//     return -1;
//   };
//
// The entries have the real calls' signatures, except that open and
// ioctl take their optional argument always. Signal handlers read the
// table too: it is replaced only where no signal can arrive.
#ifndef HOURGATE_PLATFORM_SYSTEM_CALLS_POSIX_H_
#define HOURGATE_PLATFORM_SYSTEM_CALLS_POSIX_H_

#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include <cstddef>

namespace hourgate {

struct SystemCalls {
  // Files: the zone's and the output's.
  int (*open)(const char* path, int flags, mode_t mode);
  int (*lstat)(const char* path, struct stat* out);
  ssize_t (*readlink)(const char* path, char* out, size_t size);
  int (*fstat)(int fd, struct stat* out);
  ssize_t (*read)(int fd, void* out, size_t size);
  ssize_t (*write)(int fd, const void* bytes, size_t size);
  int (*close)(int fd);
  // Waiting on the output.
  int (*poll)(pollfd* fds, nfds_t count, int timeout_ms);
  int (*select)(int count, fd_set* read, fd_set* write, fd_set* error, timeval* timeout);
  int (*nanosleep)(const timespec* pause, timespec* left);
  // The terminal.
  int (*isatty)(int fd);
  int (*ioctl)(int fd, unsigned long request, void* argument);
  int (*tcgetattr)(int fd, termios* modes);
  pid_t (*tcgetpgrp)(int fd);
  pid_t (*getpgrp)();
  // Signals.
  int (*sigaction)(int signal_number, const struct sigaction* action,
                   struct sigaction* old_action);
  int (*sigprocmask)(int how, const sigset_t* set, sigset_t* old_set);
  // The same for the whole mask, the signals that the C library keeps for
  // itself (and leaves out of its own call) with the rest: the system call
  // itself where the system has one (Linux); elsewhere the C library's.
  int (*whole_sigprocmask)(int how, const sigset_t* set, sigset_t* old_set);
  int (*sigpending)(sigset_t* set);
  // Sending a signal to this process: kill, which a pending-signal limit
  // never refuses, and raise, the C library's way (a queued signal to the
  // thread, which that limit can refuse).
  int (*kill)(pid_t pid, int signal_number);
  pid_t (*getpid)();
  int (*raise)(int signal_number);
  // Ending the process with a code, at once.
  void (*exit)(int code);
  // The clock.
  int (*clock_gettime)(clockid_t clock, timespec* now);
};

// How many times in a row a call that may succeed when tried again (one
// interrupted by a signal, EINTR; a write refused with EAGAIN although
// poll said it had room) is tried before its caller gives up as on any
// other failure. A real run meets one such answer for each Ctrl-Z and fg
// (every other handled signal ends it), so only an environment that fails
// the call every time reaches the bound: no loop of the run spins for ever.
inline constexpr int kMaxTries = 1000;

// The table the POSIX layer calls through: the real calls unless a test
// has replaced some.
extern SystemCalls g_sys;

// Keeps the table as it is and puts it back when it goes out of scope.
class SavedSystemCalls {
 public:
  SavedSystemCalls() : saved_(g_sys) {}
  ~SavedSystemCalls() { g_sys = saved_; }
  SavedSystemCalls(const SavedSystemCalls&) = delete;
  SavedSystemCalls& operator=(const SavedSystemCalls&) = delete;

 private:
  const SystemCalls saved_;
};

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_SYSTEM_CALLS_POSIX_H_
