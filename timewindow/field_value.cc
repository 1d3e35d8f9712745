#include "timewindow/field_value.h"

#include <cstddef>

namespace hourgate {
namespace {

// The reader reads only what two characters can hold (doc/DESIGN.md, "Why
// the field reader is small"): at most two digits, or a digit after a
// point, so every value is a whole number or a tenth, which a count of
// tenths holds exactly. No double and no decimal conversion is needed on
// any target.
constexpr size_t kFieldSize = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDecimalBlank(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
      return true;
    default:
      return false;
  }
}

struct Number {
  int tenths = 0;
  bool integer_literal = false;  // a digit and no point
  size_t end = 0;                // the first character not taken
};

// "&" and at most one character after it: an octal digit is the number.
// "H" or "O" (hexadecimal and octal), or a sign, would leave no room for a
// digit, so each reads as any other character there does: no number, 0.
Number ReadAmpersandNumber(std::string_view s, size_t i) {
  Number n;
  n.end = ++i;  // the "&"
  if (i < s.size() && s[i] >= '0' && s[i] <= '7') {
    n.tenths = (s[i] - '0') * 10;
    n.integer_literal = true;
    n.end = i + 1;
  }
  return n;
}

// A sign, digits and a point, blanks passed over anywhere inside; a point
// is followed by at most one digit, the tenths. Then an exponent letter,
// taken so that a type character behind it finds no integer literal
// ("E%"); what may follow the letter (its sign and digits) leaves no room
// for a digit before it, so the exponent never counts and is not read.
// A second point can only follow a first one with no digit between (".."),
// which reads as 0 whether it is taken or not.
Number ReadDecimalNumber(std::string_view s, size_t i) {
  auto skip_blanks = [&] {
    while (i < s.size() && IsDecimalBlank(s[i])) ++i;
  };
  Number n;
  bool negative = false;
  skip_blanks();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool point = false, any_digit = false;
  int magnitude = 0;
  for (;; ++i) {
    skip_blanks();
    if (i < s.size() && IsDigit(s[i])) {
      any_digit = true;
      const int digit = s[i] - '0';
      magnitude = point ? magnitude + digit : magnitude * 10 + digit * 10;
    } else if (i < s.size() && s[i] == '.') {
      point = true;
    } else {
      break;
    }
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) ++i;
  n.end = i;
  n.integer_literal = any_digit && !point;
  n.tenths = negative ? -magnitude : magnitude;  // -0 is simply 0
  return n;
}

}  // namespace

std::optional<FieldValue> FIELDVALUE(std::string_view field) {
  // Cut without substr, whose range check throws (the C++ runtime's).
  if (field.size() > kFieldSize) field.remove_suffix(field.size() - kFieldSize);
  size_t i = 0;
  while (i < field.size() &&
         (field[i] == ' ' || field[i] == '\t' || field[i] == '\n')) {
    ++i;
  }
  const Number n = i < field.size() && field[i] == '&'
                       ? ReadAmpersandNumber(field, i)
                       : ReadDecimalNumber(field, i);
  // "%" and "&" want an integer literal; "%" also one from -32768 to
  // 32767, which every integer of two characters is.
  if (n.end < field.size() && (field[n.end] == '%' || field[n.end] == '&') &&
      !n.integer_literal) {
    return std::nullopt;
  }
  return FieldValue{static_cast<int16_t>(n.tenths)};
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
