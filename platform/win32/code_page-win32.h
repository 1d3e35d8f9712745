// A Windows code page as the console shows it: which bytes begin a
// two-byte character, and how many bytes and cells each character takes.
#ifndef HOURGATE_PLATFORM_CODE_PAGE_WIN32_H_
#define HOURGATE_PLATFORM_CODE_PAGE_WIN32_H_

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "platform/system.h"

namespace hourgate {

class CodePage {
 public:
  // A single-byte code page until opened.
  void Open(UINT id);

  UINT id() const { return id_; }
  // UTF-8, GB18030 or a double-byte code page: a character may take more
  // than one byte, and more than one cell.
  bool multibyte() const { return utf8_ || gb18030_ || double_byte_; }
  // The bytes that begin a character of two bytes or more, 256 entries;
  // null unless this is a double-byte code page or GB18030.
  const uint8_t* lead_bytes() const { return double_byte_ || gb18030_ ? lead_ : nullptr; }
  // The character at the start of the bytes (never empty). In a
  // double-byte code page a two-byte character fills two cells, a single
  // byte one, as the console lays them out; in UTF-8 as
  // MeasureCodePoint says. In GB18030 (54936) a two-byte character is
  // measured as in the double-byte code pages, and a four-byte one as
  // MeasureCodePoint says of the code point the code page maps it to.
  // Bytes that form no character are one character of one cell each, as
  // the conversion shows them.
  CharacterSize Measure(std::string_view bytes) const;

 private:
  UINT id_ = 437;
  bool utf8_ = false;
  bool gb18030_ = false;
  bool double_byte_ = false;
  uint8_t lead_[256] = {};
};

// A character of UTF-8 as the console lays it out: two cells when Unicode
// calls it East Asian wide or full-width, or when it lies above U+FFFF;
// one otherwise; a combining mark (General_Category Mn or Me) keeps to the
// row of the character before it. The bytes are the sequence's length.
CharacterSize MeasureCodePoint(uint32_t code_point, uint8_t bytes);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_CODE_PAGE_WIN32_H_
