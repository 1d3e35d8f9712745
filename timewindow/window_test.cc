#include "timewindow/window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/lib/text_string.h"

namespace hourgate {
namespace {

struct Outcome {
  Flag rangesok;
  std::string message;
  int16_t exitcode;
};

// Runs the evaluation on the given tokens, with RANGESOK and MESSAGE holding
// sentinels so that an untouched output shows.
// A clock that gives one reading, and counts how often it is asked.
struct FixedClock final : ClockSource {
  explicit FixedClock(std::optional<ClockText> reading) : text(reading) {}
  bool ReadClock(ClockText& now) override {
    ++reads;
    if (text) now = *text;
    return text.has_value();
  }
  std::optional<ClockText> text;
  int reads = 0;
};

Outcome Check(const std::vector<std::string>& tokens, const ClockText& at) {
  FixedClock clock(at);
  TokenTable times;
  for (size_t i = 0; i < tokens.size(); ++i) times.slot[i + 1] = tokens[i];
  const int16_t count = static_cast<int16_t>(tokens.size());
  Outcome out{7, "untouched", 9};
  Text message = "untouched";
  CHECKTIMES(count, times, out.rangesok, message, out.exitcode, clock);
  out.message = ToString(message);
  EXPECT_LE(clock.reads, 1);
  for (size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(times.slot[i + 1], tokens[i]);
  return out;
}

ClockText At(int h, int m, int s = 0) { return CLOCKTEXT(h, m, s); }

TEST(ClockText, IsHhMmSs) {
  EXPECT_EQ(At(7, 5, 9).view(), "07:05:09");
  EXPECT_EQ(At(23, 59, 59).view(), "23:59:59");
  EXPECT_EQ(At(0, 0, 0).view(), "00:00:00");
}

struct WindowCase {
  std::vector<std::string> tokens;
  ClockText clock;
  int16_t exitcode;
};

TEST(CheckTimes, MatchesWholeMinutesWithBothEndsInclusive) {
  const std::vector<std::string> day = {"08:00", "17:00"};
  const WindowCase cases[] = {
      {day, At(12, 30), 1},
      {day, At(8, 0, 0), 1},       // first instant of the start minute
      {day, At(7, 59, 59), 0},    // last instant before it
      {day, At(17, 0, 30), 1},
      {day, At(17, 0, 59), 1},    // the end minute runs to its last instant
      {day, At(17, 1, 0), 0},
      {day, At(3, 0), 0},
      {{"08:00", "08:00"}, At(8, 0, 20), 1},
      {{"08:00", "08:00"}, At(8, 1, 0), 0},
      // Reversed windows never match; midnight needs two windows.
      {{"22:00", "06:00"}, At(23, 0), 0},
      {{"22:00", "06:00"}, At(5, 0), 0},
      {{"22:00", "23:59", "00:00", "06:00"}, At(23, 59, 59), 1},
      {{"22:00", "23:59", "00:00", "06:00"}, At(0, 0, 0), 1},
      {{"22:00", "23:59", "00:00", "06:00"}, At(6, 1), 0},
      {{"00:00", "23:59"}, At(23, 59, 59), 1},
      // A later pair never undoes a match.
      {{"08:00", "09:00", "10:00", "11:00"}, At(8, 30), 1},
      {{"10:00", "11:00", "08:00", "09:00"}, At(8, 30), 1},
      // Lenient fields: -1:30 lies before every clock time; .5:.9 is 00:01.
      {{"-1:30", "00:00"}, At(0, 0), 1},
      {{".5:.9", ".5:.9"}, At(0, 1), 1},
      {{"AB:CD", "AB:CD"}, At(0, 0, 30), 1},
      // Hour first, then minute, even for minutes that read as negative:
      // 00:-2 to 01:-9 holds 00:58 (no minute count could say so).
      {{"\xe5+:-2", "1+:-9"}, At(0, 58), 1},
      {{"00:-2", "00:-1"}, At(0, 0), 0},
  };
  for (const WindowCase& c : cases) {
    const Outcome out = Check(c.tokens, c.clock);
    EXPECT_EQ(out.rangesok, kTrue) << c.tokens[0] << " " << c.clock.view();
    EXPECT_EQ(out.exitcode, c.exitcode)
        << c.tokens[0] << "-" << c.tokens[1] << " at " << c.clock.view();
    EXPECT_EQ(out.message, "untouched");
  }
}

TEST(CheckTimes, EightPairsAreAllEvaluated) {
  std::vector<std::string> tokens;
  for (int i = 0; i < 7; ++i) {
    tokens.push_back("01:00");
    tokens.push_back("01:01");
  }
  tokens.push_back("20:00");
  tokens.push_back("20:59");
  EXPECT_EQ(Check(tokens, At(20, 30)).exitcode, 1);
}

struct MalformedCase {
  std::vector<std::string> tokens;
  int16_t exitcode;
  const char* message;
};

TEST(CheckTimes, FirstMalformedPairEndsTheLoopWithItsMessage) {
  const MalformedCase cases[] = {
      {{"08:00", "09:00", "25:00", "26:00"}, 1,
       "Invalid time range entered = 25:00 26:00"},
      {{"25:00", "26:00", "08:00", "09:00"}, 0,
       "Invalid time range entered = 25:00 26:00"},
      {{"8:00", "09:00"}, 0, "Invalid time range entered = 8:00 09:00"},
      {{"08:00", "ABC"}, 0, "Invalid time range entered = 08:00 ABC"},
      {{"00:00", "00:%0"}, 0, "Invalid time range entered = 00:00 00:%0"},
      {{"99:%0", "00:00"}, 0, "Invalid time range entered = 99:%0 00:00"},
      {{"08:00", "09:00", "00:%0", "12:00"}, 1,
       "Invalid time range entered = 00:%0 12:00"},
      {{"%5:00", "12-%5"}, 0, "Invalid time range entered = %5:00 12-%5"},
      {{"08:00", "09:00", "E%:00", "10:00", "25:00", "25:00"}, 1,
       "Invalid time range entered = E%:00 10:00"},
  };
  for (const MalformedCase& c : cases) {
    const Outcome out = Check(c.tokens, At(8, 30));
    EXPECT_EQ(out.rangesok, kFalse) << c.message;
    EXPECT_EQ(out.exitcode, c.exitcode) << c.message;
    EXPECT_EQ(out.message, c.message);
  }
}

TEST(CheckTimes, OddCountReadsTheNextSlotAndEmptyCountTouchesNothing) {
  TokenTable times;
  times.slot[1] = "08:00";
  Flag rangesok = 7;
  Text message = "untouched";
  int16_t exitcode = 9;
  FixedClock at_eight(At(8, 0));
  CHECKTIMES(int16_t{1}, times, rangesok, message, exitcode, at_eight);
  EXPECT_EQ(ToString(message), "Invalid time range entered = 08:00 ");
  EXPECT_EQ(rangesok, kFalse);

  message = "untouched";
  rangesok = 7;
  CHECKTIMES(int16_t{0}, times, rangesok, message, exitcode, at_eight);
  EXPECT_EQ(exitcode, 0);
  EXPECT_EQ(rangesok, 7);
  EXPECT_EQ(ToString(message), "untouched");
}

// The clock is read once, when the first well-formed pair is compared: a
// list whose first pair is malformed never reads it, and a clock that
// cannot be read ends the loop with its own message, after any earlier
// malformed pair would have.
TEST(CheckTimes, ReadsTheClockOnceAndOnlyWhenAPairNeedsIt) {
  struct ClockCase {
    std::vector<std::string> tokens;
    bool readable;
    int reads;
    Flag rangesok;
    const char* message;
  };
  const ClockCase cases[] = {
      {{"08:00", "09:00", "10:00", "11:00"}, true, 1, kTrue, "untouched"},
      {{"8:00", "09:00"}, true, 0, kFalse, "Invalid time range entered = 8:00 09:00"},
      {{"8:00", "09:00"}, false, 0, kFalse, "Invalid time range entered = 8:00 09:00"},
      {{"08:00", "09:00"}, false, 1, kFalse, "The time of day could not be read..."},
      {{"08:00", "09:00", "25:00", "26:00"}, true, 1, kFalse,
       "Invalid time range entered = 25:00 26:00"},
  };
  for (const ClockCase& c : cases) {
    TokenTable times;
    for (size_t i = 0; i < c.tokens.size(); ++i) times.slot[i + 1] = c.tokens[i];
    FixedClock clock(c.readable ? std::optional<ClockText>(At(8, 30)) : std::nullopt);
    Flag rangesok = 7;
    Text message = "untouched";
    int16_t exitcode = 9;
    CHECKTIMES(static_cast<int16_t>(c.tokens.size()), times, rangesok, message, exitcode, clock);
    EXPECT_EQ(clock.reads, c.reads) << c.message;
    EXPECT_EQ(rangesok, c.rangesok) << c.message;
    EXPECT_EQ(ToString(message), c.message);
    if (!c.readable) {
      EXPECT_EQ(exitcode, 0) << c.message;
    }
  }
}

}  // namespace
}  // namespace hourgate
