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
  // byte one, as the console lays them out; in UTF-8 by the code point's
  // East Asian width (two cells for a wide or full-width one and for all
  // above U+FFFF, one otherwise, a combining mark marked). In GB18030
  // (54936) a two-byte character is measured as in the double-byte code
  // pages, and a four-byte one as UTF-8's of the code point the code page
  // maps it to.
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

// The code point that GB18030's four-byte sequence of this index stands
// for, the sequences counted from 81 30 81 30 (a lead byte's step is
// 12600, the first digit's 1260, the third byte's 10, the last digit's 1);
// 0 for one that stands for no character.
uint32_t Gb18030FourByteCodePoint(uint32_t index);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_CODE_PAGE_WIN32_H_
