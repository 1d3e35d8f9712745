#include "platform/cp437.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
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

// Bytes 80h to FFh against the system's own code page 437: the C
// library's converter on POSIX, the code page tables on Windows.
TEST(Cp437, HighBytesMatchTheSystemsCodePage) {
#ifdef _WIN32
  for (int b = 0x80; b < 0x100; ++b) {
    const char in = static_cast<char>(b);
    wchar_t out = 0;
    ASSERT_EQ(MultiByteToWideChar(437, 0, &in, 1, &out, 1), 1) << b;
    EXPECT_EQ(Cp437Glyph(static_cast<uint8_t>(b)), static_cast<char16_t>(out)) << std::hex << b;
  }
#else
  iconv_t convert = iconv_open("UTF-16LE", "IBM437");
  if (convert == reinterpret_cast<iconv_t>(-1)) {
    GTEST_SKIP() << "the C library has no IBM437 converter here (a static or emulated build)";
  }
  for (int b = 0x80; b < 0x100; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4] = {};
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(convert, &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1)) << b;
    const char16_t expected = static_cast<char16_t>(out[0] | out[1] << 8);
    EXPECT_EQ(Cp437Glyph(static_cast<uint8_t>(b)), expected) << std::hex << b;
  }
  iconv_close(convert);
#endif
}

TEST(Cp437, Utf8Encoding) {
  std::string out;
  for (const char16_t c : {u'A', u'\u00e9', u'\u2190'}) out += Utf8Of(c);
  EXPECT_EQ(out, "A\xc3\xa9\xe2\x86\x90");
}

}  // namespace
}  // namespace hourgate
