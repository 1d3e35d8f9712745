#include "timewindow/field_value.h"

#include <cstddef>

namespace hourgate {
namespace {

// The reader reads only what two characters can hold (doc/DESIGN.md, "Why
// the field reader is small"): the first character decides the shape of
// the field, and the second can only complete or end it. Every value is a
// whole number or a tenth, which a count of tenths holds exactly: no
// double and no decimal conversion is needed on any target.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A blank passed over in front of either kind of number.
bool IsLeadingBlank(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
      return true;
    default:
      return false;
  }
}

// The byte at i; past the end a NUL, which reads as the end does: neither
// is a digit or a type character. Only the first two bytes are ever read.
char ByteAt(std::string_view field, size_t i) { return i < field.size() ? field[i] : '\0'; }

}  // namespace

std::optional<FieldValue> FIELDVALUE(std::string_view field) {
  char first = ByteAt(field, 0);
  char second = ByteAt(field, 1);
  // A blank in front leaves one character, which starts the field anew.
  if (IsLeadingBlank(first)) {
    first = second;
    second = '\0';
  }
  const int digit = IsDigit(second) ? second - '0' : 0;
  if (IsDigit(first)) {
    // An integer, so no type character after it disagrees.
    const int whole = IsDigit(second) ? (first - '0') * 10 + digit : first - '0';
    return FieldValue{static_cast<int16_t>(whole * 10)};
  }
  // Each of these starts a number, which a digit after it completes (one
  // after an exponent letter does not); a 0 there, or none, leaves 0.
  int tenths = 0;
  switch (first) {
    case 'E':
    case 'e':
    case 'D':
    case 'd':
      // An exponent with no digit before it: 0 whatever follows, but the
      // letter is taken, so a type character behind it finds no integer.
      break;
    case '.':
      tenths = digit;
      break;
    case '+':
    case '\r':  // a blank only a decimal number passes over: "\r&" is no octal
      tenths = digit * 10;
      break;
    case '-':
      tenths = -digit * 10;  // -0 is 0
      break;
    case '&':
      // Octal: 8 and 9 are no digits of it. "H", "O" or a sign after the
      // "&" leave no room for a digit, so each reads as any other
      // character there does.
      tenths = second <= '7' ? digit * 10 : 0;
      break;
    case '%':
      return std::nullopt;  // a type character with no number before it
    default:
      // No number: "#" and "!" agree with that, and any other character
      // is no type character; what follows it is never looked at.
      return FieldValue{0};
  }
  // "%" or "&" right behind wants an integer, which none of these is.
  if (second == '%' || second == '&') return std::nullopt;
  return FieldValue{static_cast<int16_t>(tenths)};
}

int16_t FIELDINT(std::string_view field) {
  const int tenths = FIELDVALUE(field).value_or(FieldValue{0}).tenths;
  // The nearest integer, a half to the even one. A fraction is only ever a
  // point and one digit (".d", from 0.1 to 0.9, never negative: "-.5" is
  // three characters), so it rounds up from .6, and the one half, .5, goes
  // to its even neighbour 0.
  return static_cast<int16_t>(tenths / 10 + (tenths % 10 > 5 ? 1 : 0));
}

}  // namespace hourgate
