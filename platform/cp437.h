// The PC character set: the glyph each byte shows as on a screen.
#ifndef HOURGATE_PLATFORM_CP437_H_
#define HOURGATE_PLATFORM_CP437_H_

#include <cstdint>
#include <cstddef>

namespace hourgate {

// The Unicode code point of the glyph of a byte, control bytes included
// (1Bh shows as an arrow, never as an escape). All lie in the BMP.
char16_t Cp437Glyph(uint8_t byte);

// The UTF-8 form of a code point of the BMP, into out, which takes
// kMaxUtf8Bytes; returns the length.
constexpr size_t kMaxUtf8Bytes = 3;
size_t EncodeUtf8(char16_t code_point, char* out);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_CP437_H_
