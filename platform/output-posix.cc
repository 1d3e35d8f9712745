#include "platform/output-posix.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

namespace hourgate {
namespace {

// Waits until fd can take bytes; false when it never will (an error).
bool AwaitRoom(int fd, int wait_ms) {
  pollfd want{fd, POLLOUT, 0};
  for (;;) {
    const int n = poll(&want, 1, wait_ms);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 && (want.revents & POLLOUT) != 0;
  }
}

}  // namespace

void WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // POLLERR or POLLHUP also wake the wait; the next write then fails.
      pollfd want{fd, POLLOUT, 0};
      while (poll(&want, 1, -1) < 0 && errno == EINTR) {
      }
      if (want.revents & POLLNVAL) return;
      continue;
    }
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

void WriteIfRoom(int fd, const char* bytes, size_t size, int wait_ms) {
  const int saved_errno = errno;
  // A terminal or pipe with room takes a few bytes whole.
  if (AwaitRoom(fd, wait_ms)) (void)!write(fd, bytes, size);
  errno = saved_errno;
}

}  // namespace hourgate
