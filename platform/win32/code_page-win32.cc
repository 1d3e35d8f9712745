#include "platform/win32/code_page-win32.h"

namespace hourgate {
namespace {

// No double-byte code page has a second half below 40h: a lead byte before
// such a byte stands alone.
constexpr uint8_t kLowestTrailByte = 0x40;

// The East Asian wide and full-width ranges: Hangul Jamo, the CJK
// symbols, kana and ideographs, Yi, Hangul syllables, the compatibility
// ideographs and forms, the full-width forms, the pictographs and the
// supplementary ideograph planes.
struct Range {
  uint32_t first, last;
};
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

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
  return {static_cast<uint8_t>(follow + 1), static_cast<uint8_t>(IsWide(code_point) ? 2 : 1)};
}

}  // namespace

bool IsWide(uint32_t code_point) {
  for (const Range& range : kWide) {
    if (code_point < range.first) return false;
    if (code_point <= range.last) return true;
  }
  return false;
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
      static_cast<uint8_t>(bytes[1]) >= kLowestTrailByte) {
    return {2, 2};
  }
  return {};
}

}  // namespace hourgate
