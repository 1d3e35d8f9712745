#include "platform/win32/code_page-win32.h"

#include "base/double_byte.h"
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

}  // namespace

CharacterSize MeasureCodePoint(uint32_t code_point, uint8_t bytes) {
  // Above U+FFFF a character is two UTF-16 units, and the console gives
  // each unit a cell of its own, wide or not.
  const bool wide = code_point > 0xFFFF || InRanges(kWideRanges, code_point);
  return {bytes, static_cast<uint8_t>(wide ? 2 : 1), InRanges(kMarkRanges, code_point)};
}

void CodePage::Open(UINT id) {
  id_ = id;
  utf8_ = id == CP_UTF8;
  double_byte_ = false;
  for (uint8_t& lead : lead_) lead = 0;
  CPINFO info{};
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
  if (double_byte_ && lead_[static_cast<uint8_t>(bytes[0])] != 0 && bytes.size() >= 2 &&
      IsTrailByte(static_cast<uint8_t>(bytes[1]))) {
    return {2, 2};
  }
  return {};
}

}  // namespace hourgate
