// The double-byte code pages (932, 936, 949, 950) and GB18030 (54936):
// which byte may be the second half of a two-byte character. The
// tokenizer and the Windows code page unit both pair a lead byte with the
// byte after it by this rule.
#ifndef HOURGATE_BASE_DOUBLE_BYTE_H_
#define HOURGATE_BASE_DOUBLE_BYTE_H_

#include <cstdint>

namespace hourgate {

// The second halves begin at 40h in 932, 936, 950 and 54936 (40h itself is
// one) and at 41h in 949; none of them has one below 40h. Below 40h stand
// the tail's blanks, separators and ends (tab, space, "-", "/", CR, NUL),
// so a lead byte before one of them stands alone and the byte after it is
// read as usual. The rule is the code pages' common bound, not each one's
// table: in 949 a lead byte and 40h, which form no character, are still
// measured as one of two bytes (to the tokenizer it makes no difference:
// 40h is no letter and no separator). GB18030 is measured on the console
// by its own ranges, where 7Fh and FFh are no second halves, but the
// tokenizer pairs them by this bound: that changes no token, since
// neither byte is a letter, a separator or a lead byte, so what follows
// is read the same either way (tokenizer_test.cc shows the tokens,
// code_page-win32_test.cc the console's measure).
constexpr uint8_t kLowestTrailByte = 0x40;

constexpr bool IsTrailByte(uint8_t byte) { return byte >= kLowestTrailByte; }

}  // namespace hourgate

#endif  // HOURGATE_BASE_DOUBLE_BYTE_H_
