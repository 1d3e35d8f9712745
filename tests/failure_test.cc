// Hostile command lines and faults around the real binary: it never
// crashes, hangs or returns a code other than the rules give.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/lib/process.h"

namespace hourgate::test {
namespace {

const std::string kProgram = HOURGATE_BINARY;
const std::string kBrightWhite = "\x1b[0;97;40m";
const std::string kReset = "\x1b[0m";

std::vector<std::string> SevenPairsAfter(const std::string& a, const std::string& b) {
  std::vector<std::string> args = {a, b};
  for (int i = 0; i < 7; ++i) {
    args.push_back("01:00");
    args.push_back("01:01");
  }
  return args;
}

TEST(Failure, HundredThousandTokensKeepTheFirstSixteen) {
  std::vector<std::string> args = SevenPairsAfter("08:00", "17:00");
  while (args.size() < 100000) args.push_back("25:99");
  const RunResult r = RunProgram(kProgram, {.args = args, .env = {TzAt(12, 0, 0)}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(Failure, CommandLineNearTheSystemLimit) {
  // Arguments of 100 000 bytes each up to within 200 000 bytes of the limit,
  // which leaves room for the environment, the pointers and the longer
  // token of the second run.
  const long limit = sysconf(_SC_ARG_MAX);
  std::vector<std::string> args = SevenPairsAfter("08:00", "17:00");
  long used = 4096 + 16 * 8;
  while (used + 100000 + 8 < limit - 200000) {
    args.push_back(std::string(100000, 'Z'));
    used += 100000 + 8 + 1;
  }
  ASSERT_GT(args.size(), 16u);
  RunResult r = RunProgram(kProgram, {.args = args, .env = {TzAt(12, 0, 0)}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");

  // A malformed pair with a token of 100 000 bytes: the whole token shows.
  args[1] = std::string(100000, 'Q');
  r = RunProgram(kProgram, {.args = args, .env = {TzAt(12, 0, 0)}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.starts_with("ERROR!!!  \r\nInvalid time range entered = 08:00 " +
                                std::string(100000, 'Q') + "\r\n\r\n\a"));
  EXPECT_EQ(r.err, "");
}

// Every byte from 01h to FFh but the separators (tab, space, "/") and CR,
// which ends the command tail.
std::string EveryTokenByte() {
  std::string token;
  for (int b = 1; b < 256; ++b) {
    if (b != '\t' && b != ' ' && b != '/' && b != '\r') token += static_cast<char>(b);
  }
  return token;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return s;
}

TEST(Failure, EveryByteValueLandsUnchangedWhenRedirected) {
  const std::string token = EveryTokenByte();
  const RunResult r =
      RunProgram(kProgram, {.args = {"08:00", token}, .env = {TzAt(12, 0, 0)}});
  EXPECT_EQ(r.exit_code, 0);
  std::string message = "Invalid time range entered = 08:00 " + Upper(token);
  std::string expected;
  for (const char c : message) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Longer than the room after the prefix, so it starts its own line.
  ASSERT_TRUE(r.out.starts_with("ERROR!!!  \r\n" + expected + "\r\n\r\n\a"))
      << r.out.substr(0, 400);
}

TEST(Failure, EveryByteValueShowsAsAGlyphOnATerminal) {
  SKIP_WITHOUT_A_TERMINAL();
  const std::string token = EveryTokenByte();
  const RunResult r = RunProgram(kProgram, {.args = {"08:00", token},
                                            .env = {TzAt(12, 0, 0), "TERM=xterm",
                                                    "LANG=C.UTF-8"},
                                            .stdout_to = Stdout::kTerminal,
                                            .terminal_columns = 400});
  EXPECT_EQ(r.exit_code, 0);
  std::string glyphs;
  for (const char c : "Invalid time range entered = 08:00 " + Upper(token)) {
    char bytes[kMaxUtf8Bytes];
    glyphs.append(bytes, EncodeUtf8(Cp437Glyph(static_cast<uint8_t>(c)), bytes));
  }
  EXPECT_TRUE(r.out.starts_with(kBrightWhite + "ERROR!!!  " + glyphs + "\r\n"))
      << r.out.substr(0, 400);
  // The program's own two colour sequences are the only escapes.
  EXPECT_EQ(r.out.find('\x1b', 1), r.out.size() - kReset.size());
}

}  // namespace
}  // namespace hourgate::test
