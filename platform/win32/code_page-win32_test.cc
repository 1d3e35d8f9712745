#include "platform/win32/code_page-win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/win32/gb18030_ranges-win32.h"
#include "platform/win32/unicode_ranges-win32.h"

namespace hourgate {
namespace {

struct MeasureCase {
  UINT code_page;
  std::string_view bytes;
  int size;  // bytes of the first character
  int cells;
  bool mark = false;
};

// The bytes measured from a buffer of exactly their size (a sanitizer
// build sees any read past its end), and again with bytes after them in
// memory that would complete a character if Measure read them: a letter
// (a second half in the double-byte code pages and in GB18030), UTF-8's
// continuation bytes, GB18030's digit, third byte and digit. The answer
// is the same every time.
CharacterSize MeasureAlone(const CodePage& page, std::string_view bytes) {
  const auto exact = std::make_unique<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  const CharacterSize size = page.Measure(std::string_view(exact.get(), bytes.size()));
  for (const std::string_view after : {"a", "\xad\xad\xad", "0\x81" "0"}) {
    const std::string followed = std::string(bytes) + std::string(after);
    const CharacterSize then = page.Measure(std::string_view(followed.data(), bytes.size()));
    EXPECT_EQ(then.bytes, size.bytes) << testing::PrintToString(followed);
    EXPECT_EQ(then.cells, size.cells) << testing::PrintToString(followed);
  }
  return size;
}

TEST(CodePage, MeasuresCharactersAsTheConsoleLaysThemOut) {
  const MeasureCase cases[] = {
      {65001, "a", 1, 1},
      {65001, "\xc3\xa9", 2, 1},          // é
      {65001, "\xe4\xb8\xad", 3, 2},      // 中
      {65001, "\xef\xbc\x90", 3, 2},      // a full-width digit
      {65001, "\xef\xbd\xb1", 3, 1},      // a half-width katakana
      {65001, "\xf0\x9f\x98\x80", 4, 2},  // an emoji
      // Above U+FFFF every character takes two cells, as the console
      // gives each of its two UTF-16 units one.
      {65001, "\xf0\x90\x80\x80", 4, 2},  // a Linear B syllable, narrow
      {65001, "\xf0\x9d\x90\x80", 4, 2},  // U+1D400, a bold capital A
      {65001, "\xf0\x9f\x9a\x80", 4, 2},  // U+1F680, a rocket
      {65001, "\xf0\x9f\xa9\xb0", 4, 2},  // U+1FA70, a ballet shoe
      {65001, "\xf4\x8f\xbf\xbf", 4, 2},  // U+10FFFF
      // Wide by Unicode's East_Asian_Width, in the Basic Multilingual Plane.
      {65001, "\xe2\x98\x94", 3, 2},      // U+2614, an umbrella with rain
      {65001, "\xe2\x9c\x85", 3, 2},      // U+2705, a check mark
      {65001, "\xe2\xad\x90", 3, 2},      // U+2B50, a star
      {65001, "\xe2\x98\x93", 3, 1},      // U+2613, a saltire: neutral
      {65001, "\xe3\x80\xbf", 3, 1},      // U+303F, a half fill space
      // Combining marks: cells of their own, kept with what comes before.
      {65001, "\xcc\x81", 2, 1, true},      // U+0301, an acute accent
      {65001, "\xe2\x83\x9d", 3, 1, true},  // U+20DD, an enclosing circle (Me)
      {65001, "\xe3\x82\x99", 3, 2, true},  // U+3099, a wide voiced sound mark
      {65001, "\xf3\xa0\x84\x80", 4, 2, true},  // U+E0100, a variation selector
      {65001, "\xe0\xa4\xbe", 3, 1},      // U+093E, a spacing mark (Mc)
      {65001, "\xe4\xb8", 2, 1},          // cut short: one replacement
      {65001, "\xe4\xb8z", 2, 1},
      {65001, "\xc0\xaf", 1, 1},          // overlong: each byte its own
      {65001, "\xed\xa0\x80", 1, 1},      // a surrogate
      {65001, "\xff", 1, 1},
      {932, "\x83\x65", 2, 2},            // テ
      {932, "\xb1", 1, 1},                // a half-width katakana
      {932, "\x83 ", 1, 1},               // a lead byte standing alone
      {932, "\x83", 1, 1},                // the last byte, a lead byte
      {932, "\x83\x40", 2, 2},            // ァ: 40h is a second half
      {932, "\x83\x3f", 1, 1},            // 3Fh is none
      {950, "\xa4\x40", 2, 2},            // 一
      {936, "\xd6\xd0", 2, 2},            // 中
      {936, "\xfe\xa1", 2, 2},
      {936, "\x81\x40", 2, 2},
      {437, "\xd6\xd0", 1, 1},
      {1252, "\xc3\xa9", 1, 1},
  };
  for (const MeasureCase& c : cases) {
    CodePage page;
    page.Open(c.code_page);
    const CharacterSize size = MeasureAlone(page, c.bytes);
    EXPECT_EQ(size.bytes, c.size) << c.code_page << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(size.cells, c.cells) << c.code_page << " " << testing::PrintToString(c.bytes);
    EXPECT_EQ(size.mark, c.mark) << c.code_page << " " << testing::PrintToString(c.bytes);
  }
}

std::string Utf8(uint32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

using Table = std::span<const CodePointRange>;

bool InTable(Table table, uint32_t code_point) {
  for (const CodePointRange& range : table) {
    if (range.first <= code_point && code_point <= range.last) return true;
  }
  return false;
}

// Both ends of every range of Unicode's tables (checked against the data
// files by the suite's unicode_ranges_match_the_data), and the code points
// just outside them, measured through UTF-8 as the console's code page
// measures them: two cells for the wide ones (and for all above U+FFFF),
// one for the rest, marks marked.
TEST(CodePage, EveryRangeOfUnicodesTablesHoldsFromItsFirstCodePointToItsLast) {
  CodePage utf8;
  utf8.Open(CP_UTF8);
  const auto expect = [&](uint32_t code_point) {
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return;
    const std::string bytes = Utf8(code_point);
    const CharacterSize size = utf8.Measure(bytes);
    const bool wide = code_point > 0xFFFF || InTable(kWideRanges, code_point);
    EXPECT_EQ(size.bytes, bytes.size()) << std::hex << code_point;
    EXPECT_EQ(size.cells, wide ? 2 : 1) << std::hex << code_point;
    EXPECT_EQ(size.mark, InTable(kMarkRanges, code_point)) << std::hex << code_point;
  };
  for (const Table table : {Table(kWideRanges), Table(kMarkRanges)}) {
    for (const CodePointRange& range : table) {
      ASSERT_LE(range.first, range.last);
      for (const uint32_t code_point : {range.first - 1, range.first, range.last, range.last + 1}) {
        expect(code_point);
      }
    }
  }
  // The tables as the data give them: sorted, apart, and the wide one
  // within U+FFFF.
  for (const Table table : {Table(kWideRanges), Table(kMarkRanges)}) {
    for (size_t i = 1; i < table.size(); ++i) EXPECT_GT(table[i].first, table[i - 1].last + 1);
  }
  EXPECT_LE(std::end(kWideRanges)[-1].last, 0xFFFFu);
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

// The second-half rule that the tokenizer and Measure share, against the
// system's own conversion of every lead byte of each double-byte code
// page: a byte below 40h never completes a character with it (so a lead
// byte before a blank or a separator stands alone), and 40h does in 932,
// 936 and 950, where it is the lowest second half.
TEST(CodePage, SecondHalvesBeginAt40hAsTheSystemConvertsThem) {
  for (const UINT id : {932u, 936u, 949u, 950u}) {
    CodePage page;
    page.Open(id);
    ASSERT_NE(page.lead_bytes(), nullptr) << id;
    int pairs_at_40h = 0;
    for (int lead = 0; lead < 256; ++lead) {
      if (page.lead_bytes()[lead] == 0) continue;
      for (int second = 0x01; second <= 0x40; ++second) {
        const char pair[] = {static_cast<char>(lead), static_cast<char>(second)};
        wchar_t units[4];
        const int converted =
            MultiByteToWideChar(id, MB_ERR_INVALID_CHARS, pair, 2, units, 4);
        const CharacterSize size = page.Measure(std::string_view(pair, 2));
        if (second < 0x40) {
          EXPECT_NE(converted, 1) << id << " " << lead << " " << second;
          EXPECT_EQ(size.bytes, 1) << id << " " << lead << " " << second;
        } else {
          EXPECT_EQ(size.bytes, 2) << id << " " << lead;
          EXPECT_EQ(size.cells, 2) << id << " " << lead;
          if (converted == 1) ++pairs_at_40h;
        }
      }
    }
    if (id != 949u) {
      EXPECT_GT(pairs_at_40h, 0) << id;
    }
    std::printf("%u: %d lead bytes pair with 40h\n", id, pairs_at_40h);
  }
}

// GB18030 (54936), over its lead-byte ranges: one byte 00h to 7Fh (80h
// and FFh begin nothing); two bytes, a lead byte 81h to FEh and a second
// half 40h to 7Eh or 80h to FEh, two cells as in the double-byte code
// pages; four bytes, a lead byte, a digit, 81h to FEh and a digit, one
// character whose cells are those of what it converts to. The tokenizer
// gets 81h to FEh as the lead bytes (the rule it applies is tested in
// tokenizer_test.cc).
TEST(CodePage, Gb18030SequencesAreMeasuredAsTheCodePageDefinesThem) {
  CodePage page;
  page.Open(54936);
  ASSERT_TRUE(page.multibyte());
  ASSERT_NE(page.lead_bytes(), nullptr);
  const auto in = [](int b, int low, int high) { return b >= low && b <= high; };
  for (int first = 0; first < 256; ++first) {
    EXPECT_EQ(page.lead_bytes()[first] != 0, in(first, 0x81, 0xFE)) << first;
    for (int second = 0; second < 256; ++second) {
      const char bytes[] = {static_cast<char>(first), static_cast<char>(second),
                            static_cast<char>(0x81), static_cast<char>(0x30)};
      const CharacterSize pair = page.Measure(std::string_view(bytes, 2));
      const CharacterSize four = page.Measure(std::string_view(bytes, 4));
      const bool lead = in(first, 0x81, 0xFE);
      const bool second_half = in(second, 0x40, 0x7E) || in(second, 0x80, 0xFE);
      const bool digit = in(second, 0x30, 0x39);
      const int pair_bytes = lead && second_half ? 2 : 1;
      EXPECT_EQ(pair.bytes, pair_bytes) << first << " " << second;
      EXPECT_EQ(pair.cells, pair_bytes) << first << " " << second;
      EXPECT_EQ(four.bytes, lead && digit ? 4 : pair_bytes) << first << " " << second;
      // A four-byte sequence cut short: its lead byte stands alone.
      EXPECT_EQ(page.Measure(std::string_view(bytes, 3)).bytes, pair_bytes)
          << first << " " << second;
    }
  }
  // The third and the fourth byte of a four-byte sequence.
  for (int b = 0; b < 256; ++b) {
    const char third[] = {'\x81', '\x30', static_cast<char>(b), '\x30'};
    const char fourth[] = {'\x81', '\x30', '\x81', static_cast<char>(b)};
    EXPECT_EQ(page.Measure(std::string_view(third, 4)).bytes, in(b, 0x81, 0xFE) ? 4 : 1) << b;
    EXPECT_EQ(page.Measure(std::string_view(fourth, 4)).bytes, in(b, 0x30, 0x39) ? 4 : 1) << b;
  }
  // The cells of four-byte characters: narrow and wide ones of the Basic
  // Multilingual Plane, and two for those above U+FFFF.
  const MeasureCase cells[] = {
      {54936, "\x81\x30\x81\x30", 4, 1},  // U+0080
      {54936, "\x81\x34\xd6\x30", 4, 1},  // U+1820, a Mongolian letter
      {54936, "\x82\x35\xcf\x35", 4, 2},  // U+AC00, a Hangul syllable
      {54936, "\x81\x39\xa9\x33", 4, 2},  // U+3131, a Hangul letter
      {54936, "\x90\x30\x81\x30", 4, 2},  // U+10000
      {54936, "\x94\x39\xfc\x36", 4, 2},  // U+1F600, an emoji
      {54936, "\xe3\x32\x9a\x35", 4, 2},  // U+10FFFF
      // Sequences of no character: one replacement character.
      {54936, "\x84\x31\xa5\x30", 4, 1},  // past the Plane's last
      {54936, "\x85\x30\x81\x30", 4, 1},
      {54936, "\xe3\x32\x9a\x36", 4, 1},  // past U+10FFFF
      {54936, "\xfe\x39\xfe\x39", 4, 1},
      {54936, "\x84\x31\xa4\x39", 4, 1},  // U+FFFF, the Plane's last
      {54936, "\x81\x39\xee\x39", 4, 2},  // U+3400, CJK extension A
      {54936, "\x81\x33\x9d\x36", 4, 2},  // U+1100, a Hangul initial
      {54936, "\x84\x31\x95\x37", 4, 1},  // U+FF61, a half-width full stop
      {54936, "\xd6\xd0", 2, 2},            // 中
      {54936, "\xa8\xa6", 2, 2},            // é, two bytes, as in 936
      {54936, "\x81", 1, 1},                 // a lead byte standing alone
      {54936, "\x81\x30\x81", 1, 1},         // a four-byte one cut short
      {54936, "a", 1, 1},
  };
  for (const MeasureCase& c : cells) {
    const CharacterSize size = MeasureAlone(page, c.bytes);
    EXPECT_EQ(size.bytes, c.size) << testing::PrintToString(c.bytes);
    EXPECT_EQ(size.cells, c.cells) << testing::PrintToString(c.bytes);
  }
  // A combining mark of four bytes keeps to its letter's row.
  EXPECT_TRUE(page.Measure("\x81\x30\xbc\x37").mark);  // U+0301
}

// The four bytes of GB18030's index-th four-byte sequence.
std::string Gb18030Sequence(uint32_t index) {
  return {static_cast<char>(0x81 + index / 12600), static_cast<char>(0x30 + index / 1260 % 10),
          static_cast<char>(0x81 + index / 10 % 126), static_cast<char>(0x30 + index % 10)};
}

// Every run of the four-byte table (gb18030_ranges_match_the_codec checks
// the table against Python's codec), at its first sequence and at its
// last, the one before the next run's first: each stands for the run's
// code point counted on from its first. No run continues the one before
// it, so a first sequence read as part of the run before would stand for
// another code point. (Wine converts no GB18030, so the system's own
// conversion is no witness here.) The first and the last sequence of the
// planes above stand for U+10000 and U+10FFFF, and the sequences just
// outside the table and the planes for none.
TEST(CodePage, EveryGb18030RunHoldsFromItsFirstSequenceToItsLast) {
  const size_t runs = std::size(kGb18030Runs);
  for (size_t i = 0; i < runs; ++i) {
    const Gb18030Run& run = kGb18030Runs[i];
    const uint32_t last = (i + 1 < runs ? kGb18030Runs[i + 1].index : kGb18030BmpSequences) - 1;
    ASSERT_LE(run.index, last) << i;
    if (i > 0) {
      const Gb18030Run& before = kGb18030Runs[i - 1];
      ASSERT_NE(run.code_point, before.code_point + (run.index - before.index)) << i;
    }
    for (const uint32_t index : {uint32_t{run.index}, last}) {
      EXPECT_EQ(Gb18030FourByteCodePoint(index), run.code_point + (index - run.index))
          << "run " << i << ", sequence " << testing::PrintToString(Gb18030Sequence(index));
    }
  }
  constexpr uint32_t kPlaneStart = (0x90 - 0x81) * 12600;
  constexpr uint32_t kPlaneEnd = kPlaneStart + (0x10FFFF - 0x10000);
  EXPECT_EQ(Gb18030FourByteCodePoint(kPlaneStart), 0x10000u);
  EXPECT_EQ(Gb18030FourByteCodePoint(kPlaneEnd), 0x10FFFFu);
  for (const uint32_t index : {kGb18030BmpSequences, kPlaneStart - 1, kPlaneEnd + 1}) {
    EXPECT_EQ(Gb18030FourByteCodePoint(index), 0u) << index;
  }
}

}  // namespace
}  // namespace hourgate
