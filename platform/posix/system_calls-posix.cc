#include "platform/posix/system_calls-posix.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace hourgate {
namespace {

// ioctl's request is an unsigned long in glibc and an int in musl (as
// POSIX has it); the table takes the wider one and hands on the C
// library's own type.
template <typename Request>
Request RequestTypeOf(int (*)(int, Request, ...));
using IoctlRequest = decltype(RequestTypeOf(&::ioctl));

// The kernel's mask holds _NSIG - 1 signals, in a set of _NSIG / 8 bytes
// (8, or 16 on MIPS), at the start of the C library's larger sigset_t.
int WholeSigprocmask(int how, const sigset_t* set, sigset_t* old_set) {
#ifdef SYS_rt_sigprocmask
  return static_cast<int>(::syscall(SYS_rt_sigprocmask, how, set, old_set, _NSIG / 8));
#else
  return ::sigprocmask(how, set, old_set);
#endif
}

}  // namespace

// Filled in when the program is loaded, before any code runs: no start-up
// code of its own. The variadic calls get a fixed signature here.
constinit SystemCalls g_sys = {
    // openat: musl's open follows an O_CLOEXEC open with an fcntl of its
    // own, for kernels older than the flag, one system call more a run.
    .open = [](const char* path, int flags, mode_t mode) {
      return ::openat(AT_FDCWD, path, flags, mode);
    },
    .lstat = &::lstat,
    .readlink = &::readlink,
    .fstat = &::fstat,
    .read = &::read,
    .write = &::write,
    .close = &::close,
    .poll = &::poll,
    .select = &::select,
    .nanosleep = &::nanosleep,
    .isatty = &::isatty,
    .ioctl = [](int fd, unsigned long request,
                void* argument) {
      return ::ioctl(fd, static_cast<IoctlRequest>(request), argument);
    },
    .tcgetattr = &::tcgetattr,
    .tcgetpgrp = &::tcgetpgrp,
    .getpgrp = &::getpgrp,
    .sigaction = &::sigaction,
    .sigprocmask = &::sigprocmask,
    .whole_sigprocmask = &WholeSigprocmask,
    .sigpending = &::sigpending,
    .kill = &::kill,
    .getpid = &::getpid,
    .raise = &::raise,
    .exit = &::_exit,
    .clock_gettime = &::clock_gettime,
};

}  // namespace hourgate
