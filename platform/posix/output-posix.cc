#include "platform/posix/output-posix.h"

#include <errno.h>
#include <poll.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/system_calls-posix.h"

namespace hourgate {
namespace {

// An interrupted sleep sleeps on for what is left, within kMaxTries.
void SleepMs(long ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000};
  for (int tries = 1; g_sys.nanosleep(&pause, &pause) != 0 && errno == EINTR; ++tries) {
    if (tries == kMaxTries) return;
  }
}

// poll, asked again when interrupted, within kMaxTries: -1 and errno as
// poll gives them once it has answered so that many times.
int PollRetried(pollfd* want, int timeout_ms) {
  int ready;
  for (int tries = 1; (ready = g_sys.poll(want, 1, timeout_ms)) < 0 && errno == EINTR; ++tries) {
    if (tries == kMaxTries) break;
  }
  return ready;
}

// Whether the output can take a few bytes now, as poll answers it; where
// poll cannot run (under a descriptor limit of 0 no descriptor may be
// polled), select, which the limit does not bound, answers the same from
// the same driver. When neither can tell, there is no room: a handler's
// write must never wait on a terminal that has stalled. So is a call
// interrupted every time it is asked.
bool HasRoom(int fd) {
  pollfd want{fd, POLLOUT, 0};
  int ready = PollRetried(&want, 0);
  if (ready >= 0) return ready == 1 && (want.revents & POLLOUT) != 0;
  if (fd < 0 || fd >= FD_SETSIZE) return false;
  // The set's bit by hand: FD_SET and FD_ISSET, fortified, become calls of
  // the C library's for a check of fd against FD_SETSIZE, made above.
  constexpr int kBitsPerWord = 8 * sizeof(unsigned long);
  const unsigned long bit = 1UL << (fd % kBitsPerWord);
  fd_set writable;
  auto* words = reinterpret_cast<unsigned long*>(&writable);
  int tries = 0;
  do {
    FD_ZERO(&writable);
    words[fd / kBitsPerWord] |= bit;
    timeval now{0, 0};
    ready = g_sys.select(fd + 1, nullptr, &writable, nullptr, &now);
  } while (ready < 0 && errno == EINTR && ++tries < kMaxTries);
  return ready == 1 && (words[fd / kBitsPerWord] & bit) != 0;
}

}  // namespace

size_t WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  long backoff_ms = 1;
  // Answers in a row that took nothing but may take something next time:
  // interrupted writes, and EAGAIN where poll had said there was room.
  int fruitless = 0;
  while (left > 0) {
    const ssize_t n = g_sys.write(fd, data, left);
    if (n < 0 && errno == EINTR) {
      if (++fruitless == kMaxTries) break;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // POLLERR or POLLHUP also wake the wait; the next write then fails.
      pollfd want{fd, POLLOUT, 0};
      if (PollRetried(&want, -1) < 0) {
        if (errno == EINTR) break;  // interrupted every time it was asked
        // poll itself fails (no descriptor may be polled, as under a
        // descriptor limit of 0): sleep between tries, never spin. This
        // is a blocking write's wait, and has no bound.
        SleepMs(backoff_ms);
        if (backoff_ms < 50) backoff_ms *= 2;
        continue;
      }
      if (want.revents & POLLNVAL) break;
      if (++fruitless == kMaxTries) break;  // room, as poll says, yet refused
      continue;
    }
    if (n <= 0) break;
    backoff_ms = 1;
    fruitless = 0;
    data += n;
    left -= static_cast<size_t>(n);
  }
  return bytes.size() - left;
}

bool WriteIfRoom(int fd, const char* bytes, size_t size, int wait_ms) {
  for (int waited = 0;; waited += 10) {
    if (HasRoom(fd)) return g_sys.write(fd, bytes, size) == static_cast<ssize_t>(size);
    if (waited >= wait_ms) return false;
    SleepMs(10);
  }
}

}  // namespace hourgate
