#include "platform/win32/code_page-win32.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hourgate {
namespace {

struct MeasureCase {
  UINT code_page;
  std::string_view bytes;
  int size;  // bytes of the first character
  int cells;
};

TEST(CodePage, MeasuresCharactersAsTheConsoleLaysThemOut) {
  const MeasureCase cases[] = {
      {65001, "a", 1, 1},
      {65001, "\xc3\xa9", 2, 1},          // é
      {65001, "\xe4\xb8\xad", 3, 2},      // 中
      {65001, "\xef\xbc\x90", 3, 2},      // a full-width digit
      {65001, "\xef\xbd\xb1", 3, 1},      // a half-width katakana
      {65001, "\xf0\x9f\x98\x80", 4, 2},  // an emoji
      {65001, "\xf0\x90\x80\x80", 4, 1},  // a Linear B syllable
      {65001, "\xe4\xb8", 2, 1},          // cut short: one replacement
      {65001, "\xe4\xb8z", 2, 1},
      {65001, "\xc0\xaf", 1, 1},          // overlong: each byte its own
      {65001, "\xed\xa0\x80", 1, 1},      // a surrogate
      {65001, "\xff", 1, 1},
      {932, "\x83\x65", 2, 2},            // テ
      {932, "\xb1", 1, 1},                // a half-width katakana
      {932, "\x83 ", 1, 1},               // a lead byte standing alone
      {932, "\x83", 1, 1},
      {936, "\xd6\xd0", 2, 2},            // 中
      {936, "\xfe\xa1", 2, 2},
      {437, "\xd6\xd0", 1, 1},
      {1252, "\xc3\xa9", 1, 1},
  };
  for (const MeasureCase& c : cases) {
    CodePage page;
    page.Open(c.code_page);
    const CharacterSize size = page.Measure(c.bytes);
    EXPECT_EQ(size.bytes, c.size) << c.code_page << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(size.cells, c.cells) << c.code_page << " " << testing::PrintToString(c.bytes);
  }
}

// The lead bytes the tokenizer gets: a double-byte code page's own, none in
// UTF-8 or a single-byte code page. Each pair of a lead byte and a letter
// is one character to the system's own conversion too.
TEST(CodePage, LeadBytesAreThoseOfDoubleByteCodePagesOnly) {
  for (const UINT id : {65001u, 437u, 850u, 1252u}) {
    CodePage page;
    page.Open(id);
    EXPECT_EQ(page.lead_bytes(), nullptr) << id;
    EXPECT_EQ(page.multibyte(), id == 65001u) << id;
  }
  for (const UINT id : {932u, 936u, 949u, 950u}) {
    CodePage page;
    page.Open(id);
    ASSERT_NE(page.lead_bytes(), nullptr) << id;
    EXPECT_TRUE(page.multibyte());
    int leads = 0;
    for (int b = 0; b < 256; ++b) {
      if (page.lead_bytes()[b] == 0) continue;
      ++leads;
      EXPECT_GE(b, 0x81) << id;
      const char pair[] = {static_cast<char>(b), 'a'};
      wchar_t units[4];
      EXPECT_EQ(MultiByteToWideChar(id, 0, pair, 2, units, 4), 1) << id << " " << b;
    }
    EXPECT_GT(leads, 30) << id;
  }
  CodePage japanese;
  japanese.Open(932);
  EXPECT_NE(japanese.lead_bytes()[0x83], 0);
  EXPECT_EQ(japanese.lead_bytes()[0xb1], 0);  // half-width katakana
}

}  // namespace
}  // namespace hourgate
