// The output's answers to every failure a write or a poll can give,
// injected through the system-call table at exactly the step each case
// needs: nothing here waits, races or depends on the machine's speed.
#include "platform/posix/output-posix.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/select.h>

#include <string>
#include <vector>

#include "platform/posix/system_calls-posix.h"

namespace hourgate {
namespace {

// One answer of the fake output to a write: take up to `take` bytes, or
// fail with `error`.
struct WriteAnswer {
  ssize_t take;
  int error = 0;
};

// What the fake calls did, and what they answer next. Capture-less
// lambdas stand in for the calls, so the state is the file's own.
struct FakeOutput {
  std::vector<WriteAnswer> writes;  // answers in turn; then take everything
  size_t next_write = 0;
  std::string taken;
  std::vector<int> poll_timeouts;
  std::vector<int> poll_answers;  // -1: fails with poll_error; 0 or 1: ready
  std::vector<short> poll_revents;
  int poll_error = EINVAL;
  size_t next_poll = 0;
  std::vector<long long> sleeps_ms;
  // select, asked where poll fails: -1 fails (select_error), 0 no room, 1 room.
  std::vector<int> select_answers;
  int select_error = EINVAL;
  // From the answers' end on: every write, poll, select or sleep is
  // interrupted (EINTR), or every write refused with EAGAIN.
  bool always_interrupted = false;
  bool writes_always_again = false;
  size_t writes_tried = 0;
  size_t sleeps_interrupted = 0;
  size_t next_select = 0;
  bool select_asked_only_to_write = true;
};
FakeOutput fake;

ssize_t FakeWrite(int, const void* bytes, size_t size) {
  ++fake.writes_tried;
  if (fake.next_write >= fake.writes.size() &&
      (fake.always_interrupted || fake.writes_always_again)) {
    errno = fake.always_interrupted ? EINTR : EAGAIN;
    return -1;
  }
  if (fake.next_write < fake.writes.size()) {
    const WriteAnswer answer = fake.writes[fake.next_write++];
    if (answer.error != 0) {
      errno = answer.error;
      return -1;
    }
    size = std::min(size, static_cast<size_t>(answer.take));
  }
  fake.taken.append(static_cast<const char*>(bytes), size);
  return static_cast<ssize_t>(size);
}

int FakePoll(pollfd* fds, nfds_t, int timeout_ms) {
  fake.poll_timeouts.push_back(timeout_ms);
  const size_t i = fake.next_poll++;
  if (i >= fake.poll_answers.size() && fake.always_interrupted) {
    errno = EINTR;
    return -1;
  }
  const int answer = i < fake.poll_answers.size() ? fake.poll_answers[i] : 1;
  if (answer < 0) {
    errno = fake.poll_error;
    return -1;
  }
  fds[0].revents = i < fake.poll_revents.size() ? fake.poll_revents[i]
                                                 : static_cast<short>(answer ? POLLOUT : 0);
  return answer;
}

int FakeNanosleep(const timespec* pause, timespec*) {
  if (fake.always_interrupted) {
    ++fake.sleeps_interrupted;
    errno = EINTR;
    return -1;
  }
  fake.sleeps_ms.push_back(pause->tv_sec * 1000 + pause->tv_nsec / 1000000);
  return 0;
}

int FakeSelect(int count, fd_set* read, fd_set* write, fd_set* error, timeval* timeout) {
  const size_t i = fake.next_select++;
  if (read != nullptr || error != nullptr || write == nullptr || count != 2 ||
      !FD_ISSET(1, write) || timeout == nullptr || timeout->tv_sec != 0 ||
      timeout->tv_usec != 0) {
    fake.select_asked_only_to_write = false;
  }
  const int answer = i < fake.select_answers.size() ? fake.select_answers[i] : -1;
  if (answer < 0) {
    errno = i < fake.select_answers.size() || !fake.always_interrupted ? fake.select_error : EINTR;
    return -1;
  }
  if (answer == 0) FD_ZERO(write);
  return answer;
}

class OutputTest : public ::testing::Test {
 protected:
  OutputTest() {
    fake = FakeOutput{};
    g_sys.write = FakeWrite;
    g_sys.poll = FakePoll;
    g_sys.nanosleep = FakeNanosleep;
    g_sys.select = FakeSelect;
  }
  const SavedSystemCalls saved_;
};

constexpr std::string_view kText = "HOURGATE exit code = 1 \r\n";

// Interrupted and short writes, in any order, lose and repeat nothing.
TEST_F(OutputTest, InterruptedAndShortWritesDeliverEveryByteOnce) {
  fake.writes = {{0, EINTR}, {3}, {0, EINTR}, {0, EINTR}, {1}, {7}};
  WriteAll(1, kText);
  EXPECT_EQ(fake.taken, kText);
  EXPECT_TRUE(fake.poll_timeouts.empty());
  EXPECT_TRUE(fake.sleeps_ms.empty());
}

// A full non-blocking output is waited on as a blocking write would wait:
// one poll without a time limit per EAGAIN, interrupted polls repeated,
// and never a sleep.
TEST_F(OutputTest, FullNonBlockingOutputIsWaitedOnByPoll) {
  fake.writes = {{4}, {0, EAGAIN}, {0, EWOULDBLOCK}, {5}};
  fake.poll_answers = {-1, 1, 1};
  fake.poll_error = EINTR;
  WriteAll(1, kText);
  EXPECT_EQ(fake.taken, kText);
  EXPECT_EQ(fake.poll_timeouts, (std::vector<int>{-1, -1, -1}));
  EXPECT_TRUE(fake.sleeps_ms.empty());
}

// Where poll cannot run at all (no descriptor may be polled), the write is
// tried again after sleeps that grow, never in a spin, and the sleeps
// start short again once bytes go out.
TEST_F(OutputTest, PollThatCannotRunSleepsBetweenTries) {
  fake.writes = {{0, EAGAIN}, {0, EAGAIN}, {0, EAGAIN}, {0, EAGAIN}, {0, EAGAIN},
                 {0, EAGAIN}, {0, EAGAIN}, {0, EAGAIN}, {2},         {0, EAGAIN}};
  fake.poll_answers = std::vector<int>(10, -1);
  WriteAll(1, kText);
  EXPECT_EQ(fake.taken, kText);
  EXPECT_EQ(fake.sleeps_ms, (std::vector<long long>{1, 2, 4, 8, 16, 32, 64, 64, 1}));
}

// An output that fails otherwise loses the rest at once: a full disk, a
// file-size limit, a broken pipe, a descriptor poll calls invalid.
TEST_F(OutputTest, OtherFailuresDropTheRestAtOnce) {
  for (const int error : {ENOSPC, EFBIG, EPIPE, EIO, EBADF}) {
    fake = FakeOutput{};
    fake.writes = {{5}, {0, error}};
    WriteAll(1, kText);
    EXPECT_EQ(fake.taken, kText.substr(0, 5)) << error;
    EXPECT_EQ(fake.next_write, 2u) << error;
  }
  fake = FakeOutput{};
  fake.writes = {{0, EAGAIN}};
  fake.poll_answers = {1};
  fake.poll_revents = {POLLNVAL};
  WriteAll(1, kText);
  EXPECT_EQ(fake.taken, "");
  EXPECT_EQ(fake.next_write, 1u);
}

// A signal handler's write: only when the output has room within the
// wait, looked at every 10 ms of the wait. Where poll cannot run (no
// descriptor may be polled), select tells; where neither can, there is no
// room, so the write never waits on a stalled terminal.
TEST_F(OutputTest, WriteIfRoomWritesOnlyWithRoomWithinTheWait) {
  struct Case {
    const char* what;
    int wait_ms;
    std::vector<int> polls;
    std::vector<int> selects;
    bool written;
    size_t sleeps;
  };
  const Case cases[] = {
      {"room at once", 0, {1}, {}, true, 0},
      {"no room, no wait", 0, {0}, {}, false, 0},
      {"room after 30 ms", 200, {0, 0, 0, 1}, {}, true, 3},
      {"never room in 200 ms", 200, std::vector<int>(30, 0), {}, false, 20},
      {"poll fails, select sees room", 0, {-1}, {1}, true, 0},
      {"poll fails, select sees room after 20 ms", 200, std::vector<int>(30, -1), {0, 0, 1},
       true, 2},
      {"poll fails, select sees no room", 0, {-1}, {0}, false, 0},
      {"poll fails, never room in 200 ms", 200, std::vector<int>(30, -1),
       std::vector<int>(30, 0), false, 20},
      {"poll and select both fail", 200, std::vector<int>(30, -1), {}, false, 20},
  };
  for (const Case& c : cases) {
    fake = FakeOutput{};
    fake.poll_answers = c.polls;
    fake.select_answers = c.selects;
    WriteIfRoom(1, kText.data(), kText.size(), c.wait_ms);
    EXPECT_EQ(fake.taken, c.written ? kText : "") << c.what;
    EXPECT_EQ(fake.sleeps_ms.size(), c.sleeps) << c.what;
    for (const long long ms : fake.sleeps_ms) EXPECT_EQ(ms, 10) << c.what;
    for (const int timeout : fake.poll_timeouts) EXPECT_EQ(timeout, 0) << c.what;
    EXPECT_TRUE(fake.select_asked_only_to_write) << c.what;
  }
}

// An interrupted poll is asked again, not taken for a full output.
TEST_F(OutputTest, WriteIfRoomAsksAgainAfterAnInterruptedPoll) {
  fake.poll_answers = {-1, -1, 1};
  fake.poll_error = EINTR;
  WriteIfRoom(1, kText.data(), kText.size(), 0);
  EXPECT_EQ(fake.taken, kText);
  EXPECT_EQ(fake.next_select, 0u);
}

// Where poll cannot run, an interrupted select is asked again too.
TEST_F(OutputTest, WriteIfRoomAsksAgainAfterAnInterruptedSelect) {
  fake.poll_answers = {-1};
  fake.select_answers = {-1, -1, 1};
  fake.select_error = EINTR;
  WriteIfRoom(1, kText.data(), kText.size(), 0);
  EXPECT_EQ(fake.taken, kText);
  EXPECT_EQ(fake.next_select, 3u);
}

// A call that is interrupted every time, or a write refused with EAGAIN
// every time although poll says there is room, is tried kMaxTries times
// in a row and then given up as any other failure: the rest of the output
// is lost, and the writes that did go out are counted.
TEST_F(OutputTest, CallsThatKeepFailingAreTriedABoundedNumberOfTimes) {
  fake.writes = {{5}};
  fake.always_interrupted = true;
  EXPECT_EQ(WriteAll(1, kText), 5u);
  EXPECT_EQ(fake.writes_tried, 1u + kMaxTries);

  fake = FakeOutput{};
  fake.writes_always_again = true;
  EXPECT_EQ(WriteAll(1, kText), 0u);
  EXPECT_EQ(fake.writes_tried, static_cast<size_t>(kMaxTries));
  EXPECT_EQ(fake.next_poll, static_cast<size_t>(kMaxTries));

  // The wait of a full output, its poll interrupted every time.
  fake = FakeOutput{};
  fake.writes = {{0, EAGAIN}};
  fake.always_interrupted = true;
  EXPECT_EQ(WriteAll(1, kText), 0u);
  EXPECT_EQ(fake.next_poll, static_cast<size_t>(kMaxTries));
  EXPECT_EQ(fake.writes_tried, 1u);

  // A handler's look for room: poll, then select where poll cannot run,
  // and the sleep of its wait.
  fake = FakeOutput{};
  fake.always_interrupted = true;
  EXPECT_FALSE(WriteIfRoom(1, kText.data(), kText.size(), 0));
  EXPECT_EQ(fake.next_poll, static_cast<size_t>(kMaxTries));
  EXPECT_EQ(fake.taken, "");

  fake = FakeOutput{};
  fake.poll_answers = {-1};
  fake.always_interrupted = true;
  EXPECT_FALSE(WriteIfRoom(1, kText.data(), kText.size(), 0));
  EXPECT_EQ(fake.next_select, static_cast<size_t>(kMaxTries));

  fake = FakeOutput{};
  fake.poll_answers = std::vector<int>(30, 0);
  fake.always_interrupted = true;
  EXPECT_FALSE(WriteIfRoom(1, kText.data(), kText.size(), 200));
  EXPECT_EQ(fake.sleeps_interrupted, 20u * kMaxTries);
}

// What a handler is told: whether every byte went out.
TEST_F(OutputTest, WriteIfRoomTellsWhetherEveryByteWentOut) {
  EXPECT_TRUE(WriteIfRoom(1, kText.data(), kText.size(), 0));
  fake = FakeOutput{};
  fake.writes = {{3}};
  EXPECT_FALSE(WriteIfRoom(1, kText.data(), kText.size(), 0));
  fake = FakeOutput{};
  fake.poll_answers = {0};
  EXPECT_FALSE(WriteIfRoom(1, kText.data(), kText.size(), 0));
}

}  // namespace
}  // namespace hourgate
