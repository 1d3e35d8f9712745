#include "platform/cp437.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include "cp437_reference.h"
#endif

#include <set>
#include <string>

namespace hourgate {
namespace {

std::string Utf8Of(char16_t c) {
  char bytes[kMaxUtf8Bytes];
  return std::string(bytes, EncodeUtf8(c, bytes));
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char16_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char16_t glyph = Cp437Glyph(static_cast<uint8_t>(b));
    EXPECT_GE(glyph, 0x20) << b;                        // never a C0 control
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << b;   // nor DEL or C1
    EXPECT_TRUE(seen.insert(glyph).second) << b;
  }
}

// The control bytes' glyphs, written out here as the PC shows them, apart
// from the table in the code.
TEST(Cp437, ControlBytesShowAsThePcGlyphs) {
  const std::string low =
      " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  std::string got;
  for (int b = 0; b < 0x20; ++b) got += Utf8Of(Cp437Glyph(static_cast<uint8_t>(b)));
  EXPECT_EQ(got, low);
  EXPECT_EQ(Utf8Of(Cp437Glyph(0x7F)), "⌂");
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(Cp437Glyph(static_cast<uint8_t>(b)), b);
}

// Bytes 80h to FFh against a system's own code page 437: the code page
// tables on Windows; elsewhere the build host's iconv program, whose
// values the build wrote down (cmake/cp437_reference.cmake), since a
// converter in this process would load whatever converter modules are
// installed for its target, another C library's on a cross builder's
// machine.
TEST(Cp437, HighBytesMatchTheSystemsCodePage) {
#ifdef _WIN32
  for (int b = 0x80; b < 0x100; ++b) {
    const char in = static_cast<char>(b);
    wchar_t out = 0;
    ASSERT_EQ(MultiByteToWideChar(437, 0, &in, 1, &out, 1), 1) << b;
    EXPECT_EQ(Cp437Glyph(static_cast<uint8_t>(b)), static_cast<char16_t>(out)) << std::hex << b;
  }
#elif defined(HOURGATE_HOST_CP437)
  constexpr char16_t kHost[] = {HOURGATE_HOST_CP437};
  static_assert(sizeof kHost / sizeof kHost[0] == 0x80);
  for (int b = 0x80; b < 0x100; ++b) {
    EXPECT_EQ(Cp437Glyph(static_cast<uint8_t>(b)), kHost[b - 0x80]) << std::hex << b;
  }
#else
  GTEST_SKIP() << HOURGATE_HOST_CP437_MISSING;
#endif
}

TEST(Cp437, Utf8Encoding) {
  std::string out;
  for (const char16_t c : {u'A', u'\u00e9', u'\u2190'}) out += Utf8Of(c);
  EXPECT_EQ(out, "A\xc3\xa9\xe2\x86\x90");
}

}  // namespace
}  // namespace hourgate
