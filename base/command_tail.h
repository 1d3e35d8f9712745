// The command tail: the one type in which the system hands over, and the
// tokenizer reads, the command line after the program's name.
#ifndef HOURGATE_BASE_COMMAND_TAIL_H_
#define HOURGATE_BASE_COMMAND_TAIL_H_

#include <cstdint>

namespace hourgate {

// One or more words, each ending at its NUL, read as if one blank stood
// between each two (a DOS or Windows tail is one word; POSIX hands over
// its arguments). The tokenizer raises the letters of the tokens it keeps
// in place, so the bytes must be the program's to change; nothing is
// copied, and ignored input is never even looked at.
// In a double-byte code page and in GB18030, lead_bytes marks (nonzero,
// 256 entries) each byte that begins a character of two bytes or more;
// the byte after it is that character's second half when IsTrailByte
// (base/double_byte.h) says it can be, never a letter to raise. (GB18030's
// four-byte characters follow their lead bytes with digits, below 40h:
// their bytes are never letters, so they are kept whole as they are.) Null
// in every other code page.
struct CommandTail {
  char* const* words = nullptr;
  int count = 0;
  const uint8_t* lead_bytes = nullptr;
};

}  // namespace hourgate

#endif  // HOURGATE_BASE_COMMAND_TAIL_H_
