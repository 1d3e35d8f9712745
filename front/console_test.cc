#include "front/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lib/fake_system.h"

namespace hourgate {
namespace {

// Standard output redirected; the system's screen columns are never asked.
struct Redirected {
  explicit Redirected(int columns = 80) : system({.width = columns}), console(system) {}
  FakeSystem system;
  Console console;
};

TEST(PrintedNumber, HasASignPositionAndOneTrailingBlank) {
  EXPECT_EQ(PrintedNumber(0).view(), " 0 ");
  EXPECT_EQ(PrintedNumber(1).view(), " 1 ");
  EXPECT_EQ(PrintedNumber(-1).view(), "-1 ");
  EXPECT_EQ(PrintedNumber(-32768).view(), "-32768 ");
  EXPECT_EQ(PrintedNumber(32767).view(), " 32767 ");
}

TEST(Attribute, PacksForegroundBackgroundAndBlink) {
  EXPECT_EQ(Console::Attribute(15, 0), 0x0F);
  EXPECT_EQ(Console::Attribute(7, 0), 0x07);
  EXPECT_EQ(Console::Attribute(20, 1), 0x94);
}

// The fit rule over both sinks: after the 10-byte error prefix the room is
// the row's width less 10. Redirected output is laid out for 80 whatever
// the system says its screen's columns are, and never asks them; a screen
// counts its own columns, asked once, and one whose system cannot tell
// them (0 or less) is laid out for 80 too.
TEST(Console, FitRuleEndsTheLineBeforeAnItemLongerThanTheRoom) {
  struct FitCase {
    bool screen;
    int width;
    size_t message_length;
    bool breaks_before_message;
  };
  const FitCase cases[] = {
      {false, 80, 70, false},  {false, 80, 71, true},   {false, 80, 0, false},
      {false, 80, 200, true},  {false, 40, 70, false},  {false, 40, 71, true},
      {false, 132, 71, true},  {false, 0, 70, false},   {true, 40, 30, false},
      {true, 40, 31, true},    {true, 132, 122, false}, {true, 132, 123, true},
      {true, 0, 70, false},    {true, 0, 71, true},     {true, -1, 71, true},
  };
  for (const FitCase& c : cases) {
    FakeSystem system({.width = c.width, .terminal = c.screen, .colour = false});
    Console console(system);
    const std::string message(c.message_length, 'M');
    console.WRITETEXT("ERROR!!!  ");
    console.WRITELINE(message);
    const std::string expected = "ERROR!!!  " +
                                 std::string(c.breaks_before_message ? "\r\n" : "") +
                                 message + "\r\n";
    const std::string where = std::string(c.screen ? "screen" : "redirected") + " " +
                              std::to_string(c.width) + " " +
                              std::to_string(c.message_length);
    EXPECT_EQ(system.output, expected) << where;
    EXPECT_EQ(system.columns_asked, c.screen ? 1 : 0) << where;
  }
}

TEST(StdoutSink, NothingWrapsAtTheWidth) {
  for (const int width : {40, 80}) {
    Redirected r;
    const std::string exact(width, 'x'), longer(width + 1, 'y');
    r.console.WRITELINE(exact);
    r.console.WRITELINE(longer);
    EXPECT_EQ(r.system.output, exact + "\r\n" + longer + "\r\n");
  }
}

TEST(StdoutSink, CarriageReturnAndLineFeedInsideATextBecomeLineEnds) {
  Redirected r;
  r.console.WRITETEXT(std::string(70, 'a') + "\r" + std::string(9, 'b'));
  // The CR restarted the column: 9 + 71 still fits the row of 80.
  r.console.WRITETEXT(std::string(71, 'c'));
  // The row is full, so the next item starts a line before its own LF.
  r.console.WRITETEXT("\nz");
  r.console.Shutdown();
  EXPECT_EQ(r.system.output, std::string(70, 'a') + "\r\n" + std::string(9, 'b') +
                                 std::string(71, 'c') + "\r\n\r\nz");
}

// The scan for line breaks takes four bytes at a time: a CR or an LF at
// any place of a run is a line end, and the other bytes below 0Eh (a
// tab, 01h) are bytes of the text, before or after it.
TEST(StdoutSink, ALineBreakAnywhereInARunIsALineEnd) {
  for (const char line_break : {'\r', '\n'}) {
    for (size_t at = 0; at < 11; ++at) {
      std::string text = "a\tbcd\x01" "efghi";
      text[at] = line_break;
      Redirected r;
      r.console.WRITETEXT(text);
      r.console.Shutdown();
      const std::string expected =
          text.substr(0, at) + "\r\n" + text.substr(at + 1);
      EXPECT_EQ(r.system.output, expected) << at;
    }
  }
}

// The line end goes into the console's 512-byte buffer with the text
// before it, or, where the buffer has less room than it takes, as much as
// fits and the rest after the buffer has gone out: the bytes are the same.
TEST(StdoutSink, ALineEndAtTheBuffersEdgeKeepsItsPlace) {
  for (const size_t before : {size_t{510}, size_t{511}, size_t{512}}) {
    Redirected r;
    r.console.WRITELINE(std::string(before, 'x'));
    EXPECT_EQ(r.system.output, std::string(before, 'x') + "\r\n") << before;
    EXPECT_EQ(r.system.writes, before == 510 ? 1 : 2) << before;
  }
}

// A line goes out in one write with its end: the text it was opened with
// waits for it, and for nothing else but the bell and the end of the run.
TEST(StdoutSink, BellLandsAtItsPlaceAndEachLineIsOneWrite) {
  Redirected r;
  r.console.SETFOREGROUND(15);
  r.console.WRITETEXT("ERROR!!!  ");
  r.console.WRITELINE("X");
  r.console.WRITELINE("");
  r.console.RINGBELL();
  r.console.WRITELINE("after");
  r.console.WRITETEXT("");
  r.console.SETFOREGROUND(7);
  r.console.Shutdown();
  EXPECT_EQ(r.system.output, "ERROR!!!  X\r\n\r\n\aafter\r\n");
  EXPECT_EQ(r.system.writes, 4);
  Redirected open;
  open.console.WRITETEXT("a");
  open.console.RINGBELL();
  open.console.WRITETEXT("b");
  EXPECT_EQ(open.system.output, "a\a");
  open.console.Shutdown();
  EXPECT_EQ(open.system.output, "a\ab");
  EXPECT_EQ(open.system.writes, 3);
}

TEST(StdoutSink, DebugLineIsTwentyThreeBytesAndCrLf) {
  for (const int16_t code : {int16_t{0}, int16_t{1}}) {
    Redirected r;
    r.console.WRITETEXT("HOURGATE exit code =");
    r.console.WRITEINTLINE(code);
    EXPECT_EQ(r.system.output,
              std::string("HOURGATE exit code = ") + char('0' + code) + " \r\n");
    EXPECT_EQ(r.system.writes, 1);
  }
}

struct Terminal {
  explicit Terminal(int width, bool colour = true)
      : system({.width = width, .terminal = true, .colour = colour}),
        console(system) {}
  FakeSystem system;
  Console console;
};

const std::string kBrightWhite = "\x1b[0;97;40m";
const std::string kReset = "\x1b[0m";

TEST(ScreenSink, WrapsAtTheWidthWithAnExplicitLineEnd) {
  Terminal t(40);
  t.console.SETFOREGROUND(15);
  t.console.WRITELINE(std::string(40, 'x'));  // fills one row, no empty row
  t.console.WRITELINE(std::string(41, 'y'));  // last byte on the next row
  t.console.WRITETEXT("ERROR!!!  ");
  t.console.WRITELINE(std::string(31, 'm'));  // past the room: its own row
  t.console.Shutdown();
  EXPECT_EQ(t.system.output, kBrightWhite + std::string(40, 'x') + "\r\n" +
                                 std::string(40, 'y') + "\r\ny\r\n" +
                                 "ERROR!!!  \r\n" + std::string(31, 'm') +
                                 "\r\n" + kReset);
}

TEST(ScreenSink, ColourSequencesOnlyOnChange) {
  Terminal t(80);
  t.console.SETFOREGROUND(15);
  t.console.WRITETEXT("ab");
  t.console.SETFOREGROUND(15);
  t.console.WRITELINE("cd");
  t.console.SETFOREGROUND(4);
  t.console.WRITETEXT("");
  t.console.SETFOREGROUND(20);  // red, blinking
  t.console.WRITETEXT("e");
  t.console.SETFOREGROUND(7);
  t.console.Shutdown();
  EXPECT_EQ(t.system.output,
            kBrightWhite + "abcd\r\n" + "\x1b[0;5;31;40m" + "e" + kReset);
}

TEST(ScreenSink, ControlBytesShowAsGlyphsAndActOnNothing) {
  Terminal t(80);
  t.console.SETFOREGROUND(15);
  t.console.WRITETEXT(std::string("\x1b[31m\r\n\x01\x7f\xff\xb3", 11));
  t.console.Shutdown();
  EXPECT_EQ(t.system.output, kBrightWhite +
                                 "\u2190[31m\u266a\u25d9\u263a\u2302\u00a0\u2502" +
                                 kReset);
}

TEST(ScreenSink, NothingAtAllForARunThatWritesNoCharacter) {
  Terminal t(80);
  t.console.SETFOREGROUND(15);
  t.console.WRITETEXT("");
  t.console.SETFOREGROUND(7);
  t.console.Shutdown();
  EXPECT_EQ(t.system.output, "");
  EXPECT_EQ(t.system.writes, 0);
}

TEST(ScreenSink, WithoutColourTheTextIsTheSame) {
  Terminal t(80, /*colour=*/false);
  t.console.SETFOREGROUND(15);
  t.console.WRITELINE("plain");
  t.console.RINGBELL();
  t.console.Shutdown();
  EXPECT_EQ(t.system.output, "plain\r\n\a");
}

TEST(ScreenSink, EightBitTerminalGetsPrintableAsciiAndAStandInForTheRest) {
  FakeSystem system({.width = 80, .terminal = true, .colour = true, .utf8 = false});
  Console console(system);
  console.SETFOREGROUND(15);
  console.WRITETEXT(std::string("a~\x1b\x01\x7f\x80\x9b\xff z", 10));
  console.Shutdown();
  EXPECT_EQ(system.output, kBrightWhite + "a~?????? z" + kReset);
}

// A screen whose code page has characters of more than one byte: "Ww" is
// one character two cells wide, "uv" one of a single cell, "^" a combining
// mark of one cell and "Mm" one of two, any other byte a character of its
// own. It keeps the rows it was given.
class MultibyteScreen final : public Screen {
 public:
  int CursorColumn() override { return 1; }
  void Put(uint8_t byte, uint8_t) override { rows.back() += static_cast<char>(byte); }
  void LineEnd(uint8_t) override { rows.emplace_back(); }
  bool Multibyte() override { return true; }
  CharacterSize Measure(std::string_view bytes) override {
    if (bytes.size() >= 2 && bytes[0] == 'W' && bytes[1] == 'w') return {2, 2};
    if (bytes.size() >= 2 && bytes[0] == 'u' && bytes[1] == 'v') return {2, 1};
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'm') return {2, 2, true};
    if (bytes[0] == '^') return {1, 1, true};
    return {1, 1};
  }
  void Flush() override {}
  void Restore() override {}

  std::vector<std::string> rows{""};
};

// A system whose standard output is a MultibyteScreen of the width.
struct MultibyteSystem {
  explicit MultibyteSystem(int width) : fake({.width = width, .screen = &screen}) {}
  MultibyteScreen screen;
  FakeSystem fake;
};

struct CellCase {
  int width;
  std::vector<std::string> items;  // each written with WRITETEXT
  std::vector<std::string> rows;
};

// On a multibyte screen the fit rule and the wrap count cells, not bytes,
// and a character is never split across two rows.
TEST(ScreenSink, MultibyteCharactersAreMeasuredInCellsAndNeverSplit) {
  using V = std::vector<std::string>;
  const CellCase cases[] = {
      // Five narrow two-byte characters and five bytes: ten cells, fifteen
      // bytes, in a room of ten.
      {20, V{"ERROR!!!  ", "uvuvuvuvuvxxxxx"}, V{"ERROR!!!  uvuvuvuvuvxxxxx"}},
      {20, V{"ERROR!!!  ", "uvuvuvuvuvxxxxxx"}, V{"ERROR!!!  ", "uvuvuvuvuvxxxxxx"}},
      // Three wide characters are six cells: past a room of five.
      {14, V{"abcdefghi", "WwWwWw"}, V{"abcdefghi", "WwWwWw"}},
      {15, V{"abcdefghi", "WwWwWw"}, V{"abcdefghiWwWwWw"}},
      // The wrap comes before a wide character that would not fit whole.
      {5, V{"abcdWw"}, V{"abcd", "Ww"}},
      {6, V{"abcdWw"}, V{"abcdWw"}},
      {5, V{"uvuvuvuvuvuv"}, V{"uvuvuvuvuv", "uv"}},
      {3, V{"WwWwWw"}, V{"Ww", "Ww", "Ww"}},
      // A row too narrow for any wide character still gets it, on its own.
      {1, V{"WwaWw"}, V{"Ww", "a", "Ww"}},
  };
  for (const CellCase& c : cases) {
    MultibyteSystem system(c.width);
    Console console(system.fake);
    for (const std::string& item : c.items) console.WRITETEXT(item);
    EXPECT_EQ(system.screen.rows, c.rows) << c.width << " " << c.items.back();
    EXPECT_EQ(system.fake.output, "");
  }
}

// A combining mark takes its own cells, counted by the fit rule, and stays
// on the row of the character before it: the wrap comes before a
// character whose marks would not fit with it.
TEST(ScreenSink, CombiningMarksStayOnTheRowOfTheirCharacter) {
  using V = std::vector<std::string>;
  const CellCase cases[] = {
      {5, V{"abcde^"}, V{"abcd", "e^"}},
      {6, V{"abcde^"}, V{"abcde^"}},
      {6, V{"abcde^^"}, V{"abcd", "e^^"}},
      {7, V{"abcWw^^"}, V{"abcWw^^"}},
      {6, V{"abcWw^^"}, V{"abc", "Ww^^"}},
      {6, V{"abcdeMm"}, V{"abcd", "eMm"}},
      {5, V{"ab^cd^e"}, V{"ab^c", "d^e"}},
      // The fit rule counts the marks' cells.
      {8, V{"abcd", "e^f^"}, V{"abcde^f^"}},
      {7, V{"abcd", "e^f^"}, V{"abcd", "e^f^"}},
      // A character with more marks than a row holds starts a row of its
      // own, and its marks then wrap where the row ends.
      {3, V{"xa^^^^"}, V{"x", "a^^", "^^"}},
      {3, V{"a^^^^"}, V{"a^^", "^^"}},
      // A mark that starts an item has nothing to keep to.
      {5, V{"^^^^^^"}, V{"^^^^^", "^"}},
  };
  for (const CellCase& c : cases) {
    MultibyteSystem system(c.width);
    Console console(system.fake);
    for (const std::string& item : c.items) console.WRITETEXT(item);
    EXPECT_EQ(system.screen.rows, c.rows) << c.width << " " << c.items.back();
  }
}

// The marks after a character are looked for in the runs that follow its
// own, as in a message that quotes a token.
TEST(ScreenSink, CombiningMarksAreFoundInTheNextRunOfAText) {
  MultibyteSystem system(5);
  Console console(system.fake);
  Text text("abcde");
  text.Append("");
  text.Append("^^");
  text.Append("f");
  console.WRITETEXT(text);
  EXPECT_EQ(system.screen.rows, (std::vector<std::string>{"abcd", "e^^f"}));
}

}  // namespace
}  // namespace hourgate
