#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace hourgate {
namespace {

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char16_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char16_t glyph = Cp437Glyph(static_cast<uint8_t>(b));
    EXPECT_GE(glyph, 0x20) << b;                        // never a C0 control
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << b;   // nor DEL or C1
    EXPECT_TRUE(seen.insert(glyph).second) << b;
  }
  EXPECT_EQ(Cp437Glyph('A'), u'A');
  EXPECT_EQ(Cp437Glyph(0x1B), u'\u2190');
  EXPECT_EQ(Cp437Glyph(0xDB), u'\u2588');
  EXPECT_EQ(Cp437Glyph(0xE1), u'\u00df');
}

TEST(Cp437, Utf8Encoding) {
  std::string out;
  for (const char16_t c : {u'A', u'\u00e9', u'\u2190'}) {
    char bytes[kMaxUtf8Bytes];
    out.append(bytes, EncodeUtf8(c, bytes));
  }
  EXPECT_EQ(out, "A\xc3\xa9\xe2\x86\x90");
}

}  // namespace
}  // namespace hourgate
