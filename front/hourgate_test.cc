#include "front/hourgate.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/lib/fake_system.h"
#include "timewindow/window.h"

namespace hourgate {
namespace {

// The usage text as it must read, written out here rather than taken from
// the program's own constant.
std::string Usage() {
  return "HOURGATE : Returns a DOS errorlevel for batch processing based on time pairs\r\n"
         "           entered.\r\n"
         "\r\n"
         "format = HOURGATE [hh:mm hh:mm] (hh:mm hh:mm etc...) (/D)\r\n"
         "\r\n"
         "If the current time is between the time pair(s) entered, return errorlevel 1,\r\n"
         "else return errorlevel 0.  Up to 8 time pairs may be specified for testing.\r\n"
         "The /D switch is used for Debugging and will display the errorlevel returned.\r\n"
         "\r\n"
         "Written in C++ by the HOURGATE project, Oct. 1989.\r\n";
}

std::string ErrorOutput(const std::string& message) {
  return "ERROR!!!  " + message + "\r\n\r\n\a" + Usage();
}

std::string DebugLine(int code) {
  return std::string("HOURGATE exit code = ") + char('0' + code) + " \r\n";
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kNoTimes = ErrorOutput("No times were entered...");
const std::string kOdd = ErrorOutput("An odd number of times were entered...");

struct RunCase {
  std::string tail;
  std::string output;
  int code;
};

TEST(Hourgate, CommandTailsGiveTheirOutputAndReturnCode) {
  const RunCase cases[] = {
      {"", kNoTimes, 0},
      {"   ", kNoTimes, 0},
      {"/D", kNoTimes, 0},
      {"08:00", kOdd, 0},
      {"08:00 /D", kOdd, 0},
      {"12:00 /D", kOdd, 0},
      {"08:00 17:00", "", 1},
      {"08:00 17:00 /D", DebugLine(1), 1},
      {"13:00 17:00 /d", DebugLine(0), 0},
      {"08:00 17:00 D", DebugLine(1), 1},
      {"08:00 17:00 -d", DebugLine(1), 1},
      {"08:00 17:00 /DD", kOdd, 0},
      {"08:00 /D 17:00", kOdd, 0},
      {"8:00 17:00", ErrorOutput("Invalid time range entered = 8:00 17:00"), 0},
      {"08:00 abc", ErrorOutput("Invalid time range entered = 08:00 ABC"), 0},
      {"00:00 00:%0", ErrorOutput("Invalid time range entered = 00:00 00:%0"), 0},
      {"99:%0 00:00", ErrorOutput("Invalid time range entered = 99:%0 00:00"), 0},
      {"08:00 09:00 10:00 11:00 /D /D", kOdd, 0},
      {"12:00 13:00 25:00 26:00 /D",
       ErrorOutput("Invalid time range entered = 25:00 26:00"), 0},
      {"12:00 13:00 00:%0 12:00",
       ErrorOutput("Invalid time range entered = 00:%0 12:00"), 0},
      {"13:00 14:00 12:00 12:30", "", 1},
      {"12:31 13:00 12:29 12:29 /D", DebugLine(0), 0},
      // Seven pairs, one more time and the switch: sixteen tokens, an odd
      // fifteen times once the switch is off.
      {Repeat("01:00 02:00 ", 7) + "03:00 /D", kOdd, 0},
      // Eight pairs and the switch: the switch is the seventeenth token and
      // is dropped, so all eight pairs are evaluated silently.
      {Repeat("01:00 02:00 ", 7) + "12:00 13:00 /D", "", 1},
      {Repeat("01:00 02:00 ", 8) + "/D", "", 0},
      // A ninth pair is never looked at.
      {Repeat("01:00 02:00 ", 8) + "12:00 13:00", "", 0},
      // The sixteenth token is kept whole and the seventeenth not at all,
      // even when nothing separates them but a slash.
      {Repeat("01:00 02:00 ", 7) + "12:00 13:00 14:00", "", 1},
      {Repeat("01:00 02:00 ", 7) + "12:00 13:00/14:00", "", 1},
      // Only the last token can be the switch, never the first.
      {"D 12:00 13:00 14:00", ErrorOutput("Invalid time range entered = D 12:00"), 0},
      {"d 12:00", ErrorOutput("Invalid time range entered = D 12:00"), 0},
  };
  for (const RunCase& c : cases) {
    FakeSystem system({.tail = c.tail});
    HOURGATE(system);
    EXPECT_EQ(system.output, c.output) << "tail: " << c.tail;
    EXPECT_EQ(system.exits, 1) << "tail: " << c.tail;
    EXPECT_EQ(system.exit_code, c.code) << "tail: " << c.tail;
    EXPECT_LE(system.clock_reads, 1) << "tail: " << c.tail;
  }
}

// A clock that cannot be read gives the error, never a verdict; the count
// checks come first and need no clock.
TEST(Hourgate, UnreadableClockIsAnInputStyleError) {
  const RunCase cases[] = {
      {"00:00 23:59", ErrorOutput(std::string(kNoClockMessage)), 0},
      {"00:00 00:00 /D", ErrorOutput(std::string(kNoClockMessage)), 0},
      {"08:00", kOdd, 0},
      {"", kNoTimes, 0},
      // A malformed first pair needs no clock: its own error.
      {"8:00 23:59", ErrorOutput("Invalid time range entered = 8:00 23:59"), 0},
  };
  for (const RunCase& c : cases) {
    FakeSystem system({.tail = c.tail, .clock = std::nullopt});
    HOURGATE(system);
    EXPECT_EQ(system.output, c.output) << "tail: " << c.tail;
    EXPECT_EQ(system.exit_code, c.code) << "tail: " << c.tail;
  }
}

// A reading with a field out of its range is no time of day: the clock's
// error, never a verdict on the two digits the clock text would keep of
// it (hour 100 would read as 00, inside 00:00 to 23:59). The edges of each
// range still give their verdict.
TEST(Hourgate, ClockReadingOutOfRangeIsAnUnreadableClock) {
  const std::string no_clock = ErrorOutput(std::string(kNoClockMessage));
  struct ReadingCase {
    ClockReading reading;
    std::string output;
    int code;
  };
  const ReadingCase cases[] = {
      {{24, 0, 0, 0}, no_clock, 0},
      {{100, 0, 5, 0}, no_clock, 0},
      {{-1, 0, 0, 0}, no_clock, 0},
      {{12, 60, 0, 0}, no_clock, 0},
      {{12, -1, 0, 0}, no_clock, 0},
      {{0, 0, 60, 0}, no_clock, 0},
      {{0, 0, -1, 0}, no_clock, 0},
      {{0, 0, 0, 100}, no_clock, 0},
      {{0, 0, 0, -1}, no_clock, 0},
      {{23, 59, 59, 99}, DebugLine(1), 1},
      {{0, 0, 0, 0}, DebugLine(1), 1},
  };
  for (const ReadingCase& c : cases) {
    FakeSystem system({.tail = "00:00 23:59 /D", .clock = c.reading});
    HOURGATE(system);
    const std::string at = std::to_string(c.reading.hour) + ":" +
                           std::to_string(c.reading.minute) + ":" +
                           std::to_string(c.reading.second) + "." +
                           std::to_string(c.reading.hundredths);
    EXPECT_EQ(system.output, c.output) << "clock " << at;
    EXPECT_EQ(system.exit_code, c.code) << "clock " << at;
  }
}

TEST(Hourgate, UsageLinesFitEightyColumnsAndCreditsEndWithTheDate) {
  for (const std::string_view line : kUsageText) EXPECT_LE(line.size(), 77u);
  EXPECT_TRUE(kUsageText[9].ends_with("Oct. 1989."));
  EXPECT_EQ(kUsageText[1], "           entered.");
}

TEST(Hourgate, ErrorOnAFortyColumnScreenIsBrightWhiteAndWrapsLongLines) {
  FakeSystem system({.tail = "", .width = 40, .terminal = true});
  HOURGATE(system);
  std::string expected = "\x1b[0;97;40mERROR!!!  No times were entered...\r\n\r\n\a";
  for (const std::string_view line : kUsageText) {
    expected += line.substr(0, 40);
    if (line.size() > 40) expected += "\r\n" + std::string(line.substr(40));
    expected += "\r\n";
  }
  expected += "\x1b[0m";
  EXPECT_EQ(system.output, expected);
  EXPECT_EQ(system.exit_code, 0);
}

TEST(Hourgate, SilentRunOnAScreenWritesNothing) {
  FakeSystem system({.tail = "08:00 17:00", .terminal = true});
  HOURGATE(system);
  EXPECT_EQ(system.output, "");
  EXPECT_EQ(system.exit_code, 1);
}

}  // namespace
}  // namespace hourgate
