// The built program run as a separate process: return codes and the exact
// bytes it writes, with the clock fixed through TZ.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/lib/process.h"

namespace hourgate::test {
namespace {

// The build must define HOURGATE_BINARY, HOURGATE_USAGE_TEXT and HOURGATE_TAIL_TABLE as string
// literals; the tests have no other way to find the program and its data.
const std::string kProgram = HOURGATE_BINARY;

// The usage text as the tests expect it (tests/data/usage.txt, shared by the
// end-to-end tests of every platform), one row an entry.
std::vector<std::string> ReadUsage() {
  std::vector<std::string> rows;
  FILE* f = fopen(HOURGATE_USAGE_TEXT, "r");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot read " << HOURGATE_USAGE_TEXT;
    return rows;
  }
  char buffer[256];
  // fgets takes at most 255 characters here, so a row may have 254 and its newline; a longer one
  // would come back as two entries.
  while (fgets(buffer, sizeof buffer, f) != nullptr) {
    std::string row = buffer;
    // ErrorOutput puts CR and LF after each row itself. The last row of the file may have no
    // newline, hence the test.
    if (!row.empty() && row.back() == '\n') row.pop_back();
    rows.push_back(row);
  }
  fclose(f);
  return rows;
}

// This must stay above the constants made with ErrorOutput: objects of one file are initialised in
// the order they stand in, and ErrorOutput reads kUsage.
const std::vector<std::string> kUsage = ReadUsage();

// The whole output of a failed run on a wide enough line: message, empty line, bell, then the
// usage rows. The bell comes straight before the first row, with no line end between.
std::string ErrorOutput(const std::string& message) {
  std::string out = "ERROR!!!  " + message + "\r\n\r\n\a";
  for (const std::string& line : kUsage) {
    out += line;
    out += "\r\n";
  }
  return out;
}

const std::string kNoTimes = ErrorOutput("No times were entered...");
const std::string kOdd = ErrorOutput("An odd number of times were entered...");
// The blank before the carriage return is part of the expected bytes.
const std::string kDebug1 = "HOURGATE exit code = 1 \r\n";
const std::string kDebug0 = "HOURGATE exit code = 0 \r\n";

// Splits at spaces only, so tabs and carriage returns stay inside a word. A run of spaces gives no
// empty word: in "08:00  17:00" the second space is found at start itself (6), nothing is pushed,
// and the next word starts at 7. An empty text gives no arguments at all.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The tail table that every platform's tests read (tests/data/tail_table.txt):
// return code, output kind and tail, one tab between each two.
struct Row {
  int code;
  // The full expected bytes, already expanded from the table's kind column.
  std::string output;
  std::string tail;
};

std::string OutputOfKind(const std::string& kind) {
  if (kind == "-") return "";
  if (kind == "D0") return kDebug0;
  if (kind == "D1") return kDebug1;
  // What is left must be an error kind: "E:" and the message, which ErrorOutput completes with its
  // prefix and the usage rows.
  EXPECT_TRUE(kind.starts_with("E:")) << kind;
  return ErrorOutput(kind.substr(2));
}

std::vector<Row> TailTable() {
  std::vector<Row> rows;
  FILE* f = fopen(HOURGATE_TAIL_TABLE, "r");
  // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
  // and the return follows by hand.
  EXPECT_NE(f, nullptr) << HOURGATE_TAIL_TABLE;
  if (f == nullptr) return rows;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, f) != nullptr) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Without any tab, first is npos and first + 1 wraps to 0, so the second search finds nothing
    // either; testing second alone covers both. In "0<tab>E:x<tab>08:00" the tabs are at 1 and 5,
    // and the kind is the 3 characters from 2.
    const size_t first = line.find('\t'), second = line.find('\t', first + 1);
    EXPECT_NE(second, std::string::npos) << line;
    if (second == std::string::npos) continue;
    rows.push_back({std::stoi(line.substr(0, first)),
                    OutputOfKind(line.substr(first + 1, second - first - 1)),
                    line.substr(second + 1)});
  }
  fclose(f);
  return rows;
}

TEST(EndToEnd, EveryTailOfTheTableAtHalfPastTwelve) {
  const std::vector<Row> rows = TailTable();
  // Keeps a cut or empty table from passing with few rows or none compared.
  EXPECT_GE(rows.size(), 30u);
  for (const Row& row : rows) {
    const RunResult r =
        RunProgram(kProgram, {.args = Words(row.tail), .env = {TzAt(12, 30, 10)}});
    EXPECT_EQ(r.out, row.output) << "tail: " << row.tail;
    EXPECT_EQ(r.exit_code, row.code) << "tail: " << row.tail;
    EXPECT_EQ(r.err, "") << "tail: " << row.tail;
  }
}

// One clock time, the times given to the program, and the return code expected then.
struct Moment {
  int hour, minute, second;
  const char* window;
  int code;
};

TEST(EndToEnd, WindowBoundariesAgainstTheRealClock) {
  // The end minute belongs to the window up to its last second: 17:00:59 is inside, 17:01:00
  // outside. A window over midnight has to be given as two pairs; "22:00 06:00" alone gives 0 at
  // 23:00.
  const Moment moments[] = {
      {7, 59, 59, "08:00 17:00", 0},  {8, 0, 0, "08:00 17:00", 1},
      {17, 0, 59, "08:00 17:00", 1},  {17, 1, 0, "08:00 17:00", 0},
      {23, 59, 59, "22:00 23:59 00:00 06:00", 1},
      {0, 0, 0, "22:00 23:59 00:00 06:00", 1},
      {23, 0, 0, "22:00 06:00", 0},
  };
  for (const Moment& m : moments) {
    std::vector<std::string> args = Words(m.window);
    args.push_back("/D");
    // The verdict turns on the second: a run that ended past it read a
    // clock that may have moved on, and is made again.
    bool conclusive = false;
    for (int attempt = 0; attempt < 10 && !conclusive; ++attempt) {
      const std::string tz = TzAt(m.hour, m.minute, m.second);
      const RunResult r = RunProgram(kProgram, {.args = args, .env = {tz}});
      // Asked after the run, not before: only then is it known that the program read its clock
      // within the wanted second. A late run is dropped without judging its result.
      if (!StillAt(tz, m.hour, m.minute, m.second)) continue;
      conclusive = true;
      EXPECT_EQ(r.exit_code, m.code) << m.window << " at " << m.hour << ":"
                                     << m.minute << ":" << m.second;
      EXPECT_EQ(r.out, m.code ? kDebug1 : kDebug0);
    }
    // Without this, a moment whose ten runs were all dropped would pass unchecked.
    EXPECT_TRUE(conclusive) << m.window << ": no run of ten ended within its second";
  }
}

TEST(EndToEnd, ArgumentsAreJoinedWithOneSpace) {
  // Quoted words reach the tokenizer as typed: "08:00 17:00" is two tokens,
  // and "08:00-17:00" one.
  RunResult r = RunProgram(kProgram, {.args = {"08:00 17:00", "/d"},
                                      .env = {TzAt(12, 0, 0)}});
  EXPECT_EQ(r.out, kDebug1);
  r = RunProgram(kProgram, {.args = {"08:00-17:00"}, .env = {TzAt(12, 0, 0)}});
  EXPECT_EQ(r.out, kOdd);
  // The tail ends at a carriage return.
  r = RunProgram(kProgram, {.args = {"08:00", "17:00\r", "junk"},
                            .env = {TzAt(12, 0, 0)}});
  // Had "junk" been read it would be a third token; code 1 and no output show that only the pair
  // counted.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
}

TEST(EndToEnd, OutputFaultsNeverChangeTheReturnCode) {
  for (const Stdout where :
       {Stdout::kDevFull, Stdout::kBrokenPipe, Stdout::kClosed}) {
    for (const Row& row : TailTable()) {
      const RunResult r = RunProgram(kProgram, {.args = Words(row.tail),
                                                .env = {TzAt(12, 30, 10)},
                                                .stdout_to = where});
      // Writing to a broken pipe raises SIGPIPE, which ends a process by default; 0 here means
      // that the program came to its own exit.
      EXPECT_EQ(r.signal, 0) << row.tail;
      EXPECT_EQ(r.exit_code, row.code) << row.tail;
      EXPECT_EQ(r.err, "") << row.tail;
    }
  }
}

// Redirected output is laid out for 80 columns whatever terminal standard
// error shows: 10 + 38 bytes fit 80 columns, not 40.
TEST(EndToEnd, RedirectedOutputIsLaidOutForEightyColumns) {
  SKIP_WITHOUT_A_TERMINAL();
  const std::string odd = "ERROR!!!  An odd number of times were entered...";
  for (const int columns : {0, 40, 132}) {
    // No clock is set: the answer to a single time is the same error at any hour.
    const RunResult r = RunProgram(kProgram, {.args = {"08:00"},
                                              .stderr_terminal_columns = columns});
    EXPECT_TRUE(r.out.starts_with(odd + "\r\n")) << columns << ": " << r.out.substr(0, 60);
  }
}

TEST(EndToEnd, ClosedStandardInputChangesNothing) {
  const RunResult r = RunProgram(kProgram, {.args = {"08:00", "17:00", "/D"},
                                            .env = {TzAt(12, 0, 0)},
                                            .close_stdin = true});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, kDebug1);
}

// Resets all attributes, then sets bright white on black.
const std::string kBrightWhite = "\x1b[0;97;40m";
const std::string kReset = "\x1b[0m";

TEST(EndToEnd, TerminalGetsColourOnlyOnChangeGlyphsAndAReset) {
  SKIP_WITHOUT_A_TERMINAL();
  RunResult r = RunProgram(kProgram, {.args = {"08:00", "17:00", "/D"},
                                      .env = {TzAt(12, 0, 0), "TERM=xterm"},
                                      .stdout_to = Stdout::kTerminal});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, kBrightWhite + kDebug1 + kReset);

  r = RunProgram(kProgram, {.args = {"08:00", "17:00"},
                            .env = {TzAt(12, 0, 0), "TERM=xterm"},
                            .stdout_to = Stdout::kTerminal});
  EXPECT_EQ(r.exit_code, 1);
  // A silent run sends no colour sequence either, not even the reset.
  EXPECT_EQ(r.out, "");

  r = RunProgram(kProgram, {.args = {"08:00", "\x1b[31m"},
                            .env = {TzAt(12, 0, 0), "TERM=xterm", "LANG=C.UTF-8"},
                            .stdout_to = Stdout::kTerminal});
  EXPECT_EQ(r.exit_code, 0);
  // The token's ESC is expected as a left arrow and its "m" as a capital, so the terminal shows
  // the sequence instead of obeying it.
  const std::string line =
      "ERROR!!!  Invalid time range entered = 08:00 \u2190[31M\r\n";
  ASSERT_EQ(r.out.substr(0, kBrightWhite.size() + line.size()), kBrightWhite + line);
  // The search starts at 1 to pass over the ESC of the opening colour; the next one must be that
  // of the final reset.
  EXPECT_EQ(r.out.find('\x1b', 1), r.out.size() - kReset.size());
  EXPECT_TRUE(r.out.ends_with(kReset));
}

// A terminal of 8-bit characters (no UTF-8 in LC_ALL, LC_CTYPE or LANG):
// no byte of 80h to 9Fh (C1 controls there), no C0 control but CR and LF,
// ESC only in the program's own colours; printable ASCII as it is, and a
// stand-in for everything else. The first variable that is set decides.
TEST(EndToEnd, EightBitTerminalGetsNoControlOfTheTokens) {
  SKIP_WITHOUT_A_TERMINAL();
  // The literal is broken after \xbe because a hex escape takes in every hex digit that follows,
  // here the 2.
  const std::string token = "\x1b[2J\xbe" "2J\x9b\x90\xbc\xff\x01";
  struct Case {
    std::vector<std::string> env;
    bool utf8;
  };
  // The last two cases test precedence: LC_ALL=C beats a UTF-8 LANG, while an empty LC_ALL counts
  // as not set and leaves the choice to LC_CTYPE.
  const Case cases[] = {
      {{"LANG=C"}, false},
      {{}, false},
      {{"LANG=en_US.ISO-8859-1"}, false},
      {{"LANG=C.UTF-8"}, true},
      {{"LANG=de_DE.utf8"}, true},
      {{"LC_ALL=C", "LANG=C.UTF-8"}, false},
      {{"LC_ALL=", "LC_CTYPE=en_US.UTF-8", "LANG=C"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = c.env;
    env.push_back(TzAt(12, 0, 0));
    env.push_back("TERM=xterm");
    const RunResult r = RunProgram(kProgram, {.args = {"08:00", token},
                                              .env = env,
                                              .stdout_to = Stdout::kTerminal});
    EXPECT_EQ(r.exit_code, 0);
    const std::string first = r.out.substr(0, r.out.find('\n') + 1);
    if (c.utf8) {
      // With UTF-8 each byte appears as its code page 437 character: BEh as a box corner, 9Bh as a
      // cent sign, 01h as a face.
      EXPECT_NE(first.find("\u2190[2J\u255b2J\u00a2\u00c9\u255d\u00a0\u263a"), std::string::npos)
          << first;
      // The byte checks below hold for 8-bit terminals only, since UTF-8 itself uses bytes from
      // 80h up.
      continue;
    }
    EXPECT_EQ(first, kBrightWhite + "ERROR!!!  Invalid time range entered = 08:00 ?[2J?2J?????\r\n")
        << c.env.size();
    for (size_t i = 0; i < r.out.size(); ++i) {
      const auto byte = static_cast<unsigned char>(r.out[i]);
      EXPECT_LT(byte, 0x80) << i;
      if (byte == 0x1b) {
        EXPECT_TRUE(r.out.compare(i, kBrightWhite.size(), kBrightWhite) == 0 ||
                    r.out.compare(i, kReset.size(), kReset) == 0)
            << i;
      } else if (byte < 0x20) {
        // The bell is allowed because the error output has one after its message.
        EXPECT_TRUE(byte == '\r' || byte == '\n' || byte == '\a') << i;
      }
    }
  }
}

TEST(EndToEnd, TerminalWithoutColourWhenAskedOrDumb) {
  SKIP_WITHOUT_A_TERMINAL();
  for (const char* setting : {"NO_COLOR=1", "TERM=dumb"}) {
    const RunResult r = RunProgram(kProgram, {.args = {"08:00", "17:00", "/D"},
                                              .env = {TzAt(12, 0, 0), setting},
                                              .stdout_to = Stdout::kTerminal});
    EXPECT_EQ(r.out, kDebug1) << setting;
  }
  // NO_COLOR set to nothing counts as not set, so the colours are back.
  const RunResult r = RunProgram(kProgram, {.args = {"08:00", "17:00", "/D"},
                                            .env = {TzAt(12, 0, 0), "NO_COLOR=",
                                                    "TERM=xterm"},
                                            .stdout_to = Stdout::kTerminal});
  EXPECT_EQ(r.out, kBrightWhite + kDebug1 + kReset);
}

// A terminal wraps the usage lines at its own width; one that reports no
// width (0 columns) is laid out for 80, as redirected output is.
TEST(EndToEnd, TerminalWrapsTheUsageLinesAtItsWidthOr80) {
  SKIP_WITHOUT_A_TERMINAL();
  for (const int columns : {40, 0, 132}) {
    const size_t width = columns > 0 ? columns : 80;
    const RunResult r = RunProgram(kProgram, {.args = {},
                                              .env = {"TERM=xterm"},
                                              .stdout_to = Stdout::kTerminal,
                                              .terminal_columns = columns});
    // The message has 34 characters and fits even the 40 columns, so only the usage rows need
    // cutting.
    std::string expected = kBrightWhite + "ERROR!!!  No times were entered...\r\n\r\n\a";
    for (const std::string& line : kUsage) {
      // The test for 0 gives an empty row its one line end. A row of 95 at width 40 is cut into
      // 40, 40 and 15; one of exactly 40 stays one line with no empty one after it.
      for (size_t at = 0; at == 0 || at < line.size(); at += width) {
        expected += line.substr(at, width) + "\r\n";
      }
    }
    EXPECT_EQ(r.out, expected + kReset) << columns;
  }
}

}  // namespace
}  // namespace hourgate::test
