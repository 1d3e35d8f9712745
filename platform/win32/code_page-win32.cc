#include "platform/win32/code_page-win32.h"

#include <iterator>

#include "base/double_byte.h"
#include "platform/win32/gb18030_ranges-win32.h"
#include "platform/win32/unicode_ranges-win32.h"

namespace hourgate {
namespace {

// Whether a sorted table of ranges holds the code point.
template <size_t N>
bool InRanges(const CodePointRange (&ranges)[N], uint32_t code_point) {
  size_t low = 0, high = N;  // the range sought is in [low, high)
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (code_point < ranges[middle].first) {
      high = middle;
    } else if (code_point > ranges[middle].last) {
      low = middle + 1;
    } else {
      return true;
    }
  }
  return false;
}

// A code point as the console lays it out, whichever code page's bytes
// stand for it: two cells when Unicode calls it East Asian wide or
// full-width, or when it lies above U+FFFF (two UTF-16 units, to each of
// which the console gives a cell of its own, wide or not); one otherwise.
// A combining mark (General_Category Mn or Me) keeps to the row of the
// character before it. The bytes are its sequence's length.
CharacterSize MeasureCodePoint(uint32_t code_point, uint8_t bytes) {
  const bool wide = code_point > 0xFFFF || InRanges(kWideRanges, code_point);
  return {bytes, static_cast<uint8_t>(wide ? 2 : 1), InRanges(kMarkRanges, code_point)};
}

CharacterSize MeasureUtf8(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t first = byte(0);
  size_t follow;           // continuation bytes the first byte announces
  uint32_t code_point;
  uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (first >= 0xC2 && first <= 0xDF) {
    follow = 1;
    code_point = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    follow = 2;
    code_point = first & 0x0F;
    if (first == 0xE0) low = 0xA0;   // no overlong form
    if (first == 0xED) high = 0x9F;  // no surrogate
  } else if (first >= 0xF0 && first <= 0xF4) {
    follow = 3;
    code_point = first & 0x07;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {};  // ASCII, or a byte that begins nothing
  }
  // A sequence cut short is one replacement character, of one cell.
  for (size_t i = 1; i <= follow; ++i) {
    if (i == bytes.size() || byte(i) < low || byte(i) > high) {
      return {static_cast<uint8_t>(i), 1};
    }
    code_point = code_point << 6 | (byte(i) & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return MeasureCodePoint(code_point, static_cast<uint8_t>(follow + 1));
}

// GB18030 (code page 54936), as the code page defines its sequences: one
// byte 00h to 7Fh; two bytes, a lead byte 81h to FEh and a second byte 40h
// to 7Eh or 80h to FEh; four bytes, a lead byte, a digit 30h to 39h, a
// byte 81h to FEh and a digit. GetCPInfo calls it a code page of up to
// four bytes a character and names no lead bytes, so it is told by its
// number.
constexpr UINT kGb18030 = 54936;

bool InByteRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }

CharacterSize MeasureGb18030(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  if (!InByteRange(byte(0), 0x81, 0xFE) || bytes.size() < 2) return {};
  if (byte(1) != 0x7F && InByteRange(byte(1), 0x40, 0xFE)) return {2, 2};
  if (bytes.size() < 4 || !InByteRange(byte(1), 0x30, 0x39) ||
      !InByteRange(byte(2), 0x81, 0xFE) || !InByteRange(byte(3), 0x30, 0x39)) {
    return {};  // a lead byte standing alone
  }
  const uint32_t index = (byte(0) - 0x81u) * 12600 + (byte(1) - 0x30u) * 1260 +
                         (byte(2) - 0x81u) * 10 + (byte(3) - 0x30u);
  const uint32_t code_point = Gb18030FourByteCodePoint(index);
  // A sequence of no character: one replacement character, of one cell.
  return code_point == 0 ? CharacterSize{4, 1} : MeasureCodePoint(code_point, 4);
}

}  // namespace

uint32_t Gb18030FourByteCodePoint(uint32_t index) {
  if (index < kGb18030BmpSequences) {
    size_t low = 0, high = std::size(kGb18030Runs);  // the last run at or below index
    while (high - low > 1) {
      const size_t middle = low + (high - low) / 2;
      (kGb18030Runs[middle].index <= index ? low : high) = middle;
    }
    return kGb18030Runs[low].code_point + (index - kGb18030Runs[low].index);
  }
  constexpr uint32_t kPlaneStart = (0x90 - 0x81) * 12600;  // 90 30 81 30: U+10000
  if (index >= kPlaneStart && index - kPlaneStart <= 0x10FFFF - 0x10000) {
    return 0x10000 + (index - kPlaneStart);
  }
  return 0;
}

void CodePage::Open(UINT id) {
  id_ = id;
  utf8_ = id == CP_UTF8;
  gb18030_ = id == kGb18030;
  double_byte_ = false;
  for (int b = 0; b < 256; ++b) lead_[b] = gb18030_ && b >= 0x81 && b <= 0xFE;
  CPINFO info{};
  if (gb18030_) return;
  if (utf8_ || !GetCPInfo(id, &info) || info.MaxCharSize != 2) return;
  // The lead bytes come in ranges, pairs of bounds ending with a zero pair.
  for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2) {
    for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) {
      lead_[b] = 1;
      double_byte_ = true;
    }
  }
}

CharacterSize CodePage::Measure(std::string_view bytes) const {
  if (utf8_) return MeasureUtf8(bytes);
  if (gb18030_) return MeasureGb18030(bytes);
  if (double_byte_ && lead_[static_cast<uint8_t>(bytes[0])] != 0 && bytes.size() >= 2 &&
      IsTrailByte(static_cast<uint8_t>(bytes[1]))) {
    return {2, 2};
  }
  return {};
}

}  // namespace hourgate
