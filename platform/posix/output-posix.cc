#include "platform/posix/output-posix.h"

#include <errno.h>
#include <poll.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/system_calls-posix.h"

namespace hourgate {
namespace {

void SleepMs(long ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000};
  while (g_sys.nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// Whether the output can take a few bytes now, as poll answers it; where
// poll cannot run (under a descriptor limit of 0 no descriptor may be
// polled), select, which the limit does not bound, answers the same from
// the same driver. When neither can tell, there is no room: a handler's
// write must never wait on a terminal that has stalled.
bool HasRoom(int fd) {
  pollfd want{fd, POLLOUT, 0};
  int ready;
  while ((ready = g_sys.poll(&want, 1, 0)) < 0 && errno == EINTR) {
  }
  if (ready >= 0) return ready == 1 && (want.revents & POLLOUT) != 0;
  if (fd < 0 || fd >= FD_SETSIZE) return false;
  // The set's bit by hand: FD_SET and FD_ISSET, fortified, become calls of
  // the C library's for a check of fd against FD_SETSIZE, made above.
  constexpr int kBitsPerWord = 8 * sizeof(unsigned long);
  const unsigned long bit = 1UL << (fd % kBitsPerWord);
  fd_set writable;
  auto* words = reinterpret_cast<unsigned long*>(&writable);
  do {
    FD_ZERO(&writable);
    words[fd / kBitsPerWord] |= bit;
    timeval now{0, 0};
    ready = g_sys.select(fd + 1, nullptr, &writable, nullptr, &now);
  } while (ready < 0 && errno == EINTR);
  return ready == 1 && (words[fd / kBitsPerWord] & bit) != 0;
}

}  // namespace

void WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  long backoff_ms = 1;
  while (left > 0) {
    const ssize_t n = g_sys.write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // POLLERR or POLLHUP also wake the wait; the next write then fails.
      pollfd want{fd, POLLOUT, 0};
      int ready;
      while ((ready = g_sys.poll(&want, 1, -1)) < 0 && errno == EINTR) {
      }
      if (ready < 0) {
        // poll itself fails (no descriptor may be polled, as under a
        // descriptor limit of 0): sleep between tries, never spin.
        SleepMs(backoff_ms);
        if (backoff_ms < 50) backoff_ms *= 2;
        continue;
      }
      if (want.revents & POLLNVAL) return;
      continue;
    }
    if (n <= 0) return;
    backoff_ms = 1;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

void WriteIfRoom(int fd, const char* bytes, size_t size, int wait_ms) {
  for (int waited = 0;; waited += 10) {
    if (HasRoom(fd)) {
      (void)!g_sys.write(fd, bytes, size);
      break;
    }
    if (waited >= wait_ms) break;
    SleepMs(10);
  }
}

}  // namespace hourgate
