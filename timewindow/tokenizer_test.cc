#include "timewindow/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hourgate {
namespace {

// The tokens of a tail handed over as these words, checked to leave slot 0
// and the slots past the count empty.
std::vector<std::string> TokensOfWords(std::vector<std::string> words,
                                       const uint8_t* lead_bytes = nullptr) {
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  TokenTable times;
  int16_t count = -5;
  PARSECMD(CommandTail{pointers.data(), static_cast<int>(pointers.size()), lead_bytes},
           count, times, kMaxTimes);
  EXPECT_TRUE(times.slot[0].empty());
  for (int i = count + 1; i <= kMaxTimes; ++i) EXPECT_TRUE(times.slot[i].empty());
  return {times.slot.begin() + 1, times.slot.begin() + 1 + count};
}

// A tail as DOS and Windows hand it over: one word.
std::vector<std::string> Tokens(std::string_view raw) {
  return TokensOfWords({std::string(raw)});
}

TEST(Parsecmd, ReadsTheTailRaisingLettersAndStoppingAtCrOrNul) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("   08:00 abc "), (V{"08:00", "ABC"}));
  EXPECT_EQ(Tokens("\t x"), V{"X"});
  EXPECT_EQ(Tokens("ab\rcd"), V{"AB"});
  EXPECT_EQ(Tokens("ab cd\r ef"), (V{"AB", "CD"}));
  EXPECT_EQ(Tokens(std::string_view("ab\0cd", 5)), V{"AB"});
  EXPECT_EQ(Tokens("z{`@\xe4\xff"), V{"Z{`@\xe4\xff"});  // only a to z change
  EXPECT_EQ(Tokens(""), V{});
}

// POSIX hands over its arguments: they read as one tail with a blank
// between each two words, and a CR in any word ends the whole tail.
TEST(Parsecmd, WordsReadAsJoinedByBlanks) {
  using V = std::vector<std::string>;
  EXPECT_EQ(TokensOfWords({"08:00", "17:00", "/d"}), (V{"08:00", "17:00", "D"}));
  EXPECT_EQ(TokensOfWords({"12:00", "-D"}), (V{"12:00", "D"}));  // "-" after the blank
  EXPECT_EQ(TokensOfWords({"a", "", "", "b"}), (V{"A", "B"}));
  EXPECT_EQ(TokensOfWords({"08:00", "17\r00", "12:00"}), (V{"08:00", "17"}));
  EXPECT_EQ(TokensOfWords({}), V{});
}

// Only what the tokenizer keeps is touched: letters past the sixteenth
// token stay as they were.
TEST(Parsecmd, ChangesNothingPastWhereItStops) {
  std::string word;
  for (int i = 0; i < 17; ++i) word += "a ";
  word += "tail";
  std::vector<char*> pointers = {word.data()};
  TokenTable times;
  int16_t count = 0;
  PARSECMD(CommandTail{pointers.data(), 1}, count, times, kMaxTimes);
  EXPECT_EQ(count, 16);
  std::string expected;
  for (int i = 0; i < 16; ++i) expected += "A ";
  expected += "a tail";
  EXPECT_EQ(word, expected);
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
  // A minus inside a word is no separator, so W15-X stays one token.
  std::vector<std::string> words;
  for (int i = 0; i < 15; ++i) words.push_back(std::string(1, 'W').append(std::to_string(i)));
  words.push_back("W15-X");
  words.push_back("NEXT");
  const std::vector<std::string> kept = TokensOfWords(words);
  ASSERT_EQ(kept.size(), 16u);
  EXPECT_EQ(kept.back(), "W15-X");

  // A smaller capacity stops earlier, at the first character of the next token.
  std::string abc = "A B C";
  std::vector<char*> pointers = {abc.data()};
  TokenTable times;
  int16_t count = 0;
  PARSECMD(CommandTail{pointers.data(), 1}, count, times, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(times.slot[2], "B");
  EXPECT_TRUE(times.slot[3].empty());
}

// A double-byte code page's lead bytes, as code page 932 has them: 81h to
// 9Fh and E0h to FCh.
struct LeadBytes932 {
  LeadBytes932() {
    for (int b = 0x81; b <= 0x9F; ++b) table[b] = 1;
    for (int b = 0xE0; b <= 0xFC; ++b) table[b] = 1;
  }
  uint8_t table[256] = {};
};

// In a double-byte code page the second half of a character is never
// raised, even where it is a byte from 61h to 7Ah; single-byte letters are.
TEST(Parsecmd, LeavesTheSecondHalfOfADoubleByteCharacterAlone) {
  const LeadBytes932 lead;
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      // テスト: 83 65, 83 58, 83 67.
      {{"08:00 \x83\x65\x83\x58\x83\x67"}, {"08:00", "\x83\x65\x83\x58\x83\x67"}},
      {{"a\x83\x61" "b"}, {"A\x83\x61" "B"}},
      // A second half that is itself a lead byte value ends the character.
      {{"\x83\x83z"}, {"\x83\x83Z"}},
      // A half-width katakana (B1h) is a single byte: the letter after it is raised.
      {{"\xb1z"}, {"\xb1Z"}},
      // A lead byte before a blank, a separator, a minus or the word's end
      // stands alone; what follows reads as usual.
      {{"\x83 ab"}, {"\x83", "AB"}},
      {{"\x83/d"}, {"\x83", "D"}},
      {{"\x83-d"}, {"\x83-D"}},
      {{"\x83", "ab"}, {"\x83", "AB"}},
      {{"\x83\rab"}, {"\x83"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TokensOfWords(c.words, lead.table), c.tokens) << c.words[0];
  }
  // Without the set, the same bytes read as single bytes.
  EXPECT_EQ(TokensOfWords({"\x83\x65"}), std::vector<std::string>{"\x83\x45"});
}

// GB18030 (code page 54936): lead bytes 81h to FEh before a second half
// of 40h or more (two bytes), or before a digit (four bytes: lead, digit,
// 81h to FEh, digit). The second half of a two-byte character is never
// raised; the bytes of a four-byte one are a lead byte standing alone, a
// digit, another lead byte standing alone and a digit, none of them a
// letter, so its characters are kept whole too, and a letter after it is
// raised.
TEST(Parsecmd, KeepsGb18030CharactersWhole) {
  uint8_t lead[256] = {};
  for (int b = 0x81; b <= 0xFE; ++b) lead[b] = 1;
  struct Case {
    std::string word;
    std::string token;
  };
  const Case cases[] = {
      {"\x81\x61", "\x81\x61"},          // a two-byte character, second half 61h
      {"\xfe\x7a" "z", "\xfe\x7a" "Z"},
      {"\x81\x30\x81\x30" "a", "\x81\x30\x81\x30" "A"},  // U+0080, then a letter
      {"\x82\x35\xcf\x35" "b", "\x82\x35\xcf\x35" "B"},  // U+AC00
      {"\x94\x39\xfc\x36" "c", "\x94\x39\xfc\x36" "C"},  // U+1F600
      {"\x80" "d\xff" "e", "\x80" "D\xff" "E"},  // bytes that begin nothing
      // 81 7F and 81 FF are no characters on the console (GB18030 has no
      // second half 7Fh or FFh); paired here by the common bound or not,
      // the letter after them is raised and a lead byte after them pairs.
      {"\x81\x7f" "a", "\x81\x7f" "A"},
      {"\x81\xff" "a", "\x81\xff" "A"},
      {"\x81\x7f\x81\x61", "\x81\x7f\x81\x61"},
      {"\x81\xff\x81\x61", "\x81\xff\x81\x61"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TokensOfWords({c.word}, lead), std::vector<std::string>{c.token})
        << testing::PrintToString(c.word);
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
