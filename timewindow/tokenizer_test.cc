#include "timewindow/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hourgate {
namespace {

std::vector<std::string> Tokens(std::string_view raw) {
  const std::string tail = READTAIL(raw);
  TokenTable times;
  int16_t count = -5;
  PARSECMD(tail, count, times, kMaxTimes);
  EXPECT_TRUE(times.slot[0].empty());
  for (int i = count + 1; i <= kMaxTimes; ++i) EXPECT_TRUE(times.slot[i].empty());
  return {times.slot.begin() + 1, times.slot.begin() + 1 + count};
}

TEST(ReadTail, SkipsLeadingSpacesRaisesLettersAndStopsAtCrOrNul) {
  EXPECT_EQ(READTAIL("   08:00 abc "), "08:00 ABC ");
  EXPECT_EQ(READTAIL("\t x"), "\t X");  // only spaces are skipped
  EXPECT_EQ(READTAIL("ab\rcd"), "AB");
  EXPECT_EQ(READTAIL(std::string_view("ab\0cd", 5)), "AB");
  EXPECT_EQ(READTAIL("z{`@\xe4\xff"), "Z{`@\xe4\xff");  // only a to z change
  EXPECT_EQ(READTAIL(""), "");
}

struct SplitCase {
  const char* tail;
  std::vector<std::string> tokens;
};

TEST(Parsecmd, SplitsAtSeparatorsAndMinusAfterBlank) {
  const SplitCase cases[] = {
      {"08:00 17:00 /D", {"08:00", "17:00", "D"}},
      {"08:00 17:00 /d", {"08:00", "17:00", "D"}},
      {"12:00/D", {"12:00", "D"}},
      {"12:00 -D", {"12:00", "D"}},
      {"12:00-D", {"12:00-D"}},
      {"-D", {"D"}},
      {"A-B", {"A-B"}},
      {" - ", {}},
      {"", {}},
      {"  \t \t  ", {}},
      {"12:00 --D", {"12:00", "-D"}},
      {"/-5", {"-5"}},
      {"\t-5", {"5"}},
      {"08:00,17:00", {"08:00,17:00"}},
      {"A- B", {"A-", "B"}},
      {"a//b\t\t-c", {"A", "B", "C"}},
      {"x\ny\x1b\x80", {"X\nY\x1b\x80"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(Tokens(c.tail), c.tokens) << "tail: " << c.tail;
  }
}

TEST(Parsecmd, KeepsSixteenTokensWholeAndStopsAtTheSeventeenth) {
  std::string tail;
  std::vector<std::string> first16;
  for (int i = 1; i <= 20; ++i) {
    std::string token(1, 'T');
    token += std::to_string(i);
    token += "LONGERTOKEN";
    if (i <= 16) first16.push_back(token);
    tail += token + " ";
  }
  EXPECT_EQ(Tokens(tail), first16);

  // A smaller capacity stops earlier, at the first character of the next token.
  TokenTable times;
  int16_t count = 0;
  PARSECMD("A B C", count, times, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(times.slot[2], "B");
  EXPECT_TRUE(times.slot[3].empty());
}

// The words of a command line fed one by one, joined by a blank: what the
// extent keeps.
std::string Kept(const std::vector<std::string>& words) {
  TailExtent extent;
  std::string kept;
  for (size_t i = 0; i < words.size() && !extent.done(); ++i) {
    const std::string piece = (i > 0 ? " " : "") + words[i];
    kept.append(piece, 0, extent.Take(piece));
  }
  return kept;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string all;
  for (size_t i = 0; i < words.size(); ++i) all += (i > 0 ? " " : "") + words[i];
  return all;
}

TEST(TailExtent, KeepsExactlyWhatTheTokenizerReads) {
  std::vector<std::string> sixteen;
  for (int i = 0; i < 16; ++i) {
    std::string word(1, 'W');
    word += std::to_string(i);
    sixteen.push_back(word);
  }
  struct ExtentCase {
    std::vector<std::string> words;
    std::string kept;
  };
  std::vector<std::string> seventeen = sixteen;
  seventeen.push_back("IGNORED");
  seventeen.push_back("MORE");
  std::vector<std::string> sixteen_then_separators = sixteen;
  sixteen_then_separators.insert(sixteen_then_separators.end(), {"/", "-", "", "-X"});
  std::vector<std::string> joined_in_one = {"A/B/C/D/E/F/G/H/I/J/K/L/M/N/O/P/Q/R"};
  const ExtentCase cases[] = {
      {{}, ""},
      {{"08:00", "17:00", "/D"}, "08:00 17:00 /D"},
      {{"08:00", "17\r00", "12:00"}, "08:00 17"},  // a CR ends the tail
      {seventeen, Joined(sixteen) + " "},
      // "-X" after a blank: the minus is a separator, X is token 17.
      {sixteen_then_separators, Joined(sixteen) + " / -  -"},
      {joined_in_one, "A/B/C/D/E/F/G/H/I/J/K/L/M/N/O/P/"},
      // A minus inside a word is no separator, so W15-X stays one token.
      {{"W0", "W1", "W2", "W3", "W4", "W5", "W6", "W7", "W8", "W9", "W10",
        "W11", "W12", "W13", "W14", "W15-X", "NEXT"},
       "W0 W1 W2 W3 W4 W5 W6 W7 W8 W9 W10 W11 W12 W13 W14 W15-X "},
  };
  for (const ExtentCase& c : cases) {
    const std::string kept = Kept(c.words);
    EXPECT_EQ(kept, c.kept) << Joined(c.words);
    EXPECT_EQ(Tokens(kept), Tokens(Joined(c.words))) << Joined(c.words);
  }
}

TEST(TokenTable, SlotsOutsideTheTableReadEmpty) {
  TokenTable times;
  times.slot[16] = "X";
  EXPECT_EQ(times[16], "X");
  EXPECT_EQ(times[17], "");
  EXPECT_EQ(times[-1], "");
}

}  // namespace
}  // namespace hourgate
