#include "timewindow/field_value.h"

#include <cstddef>

namespace hourgate {
namespace {

// Two characters hold at most two digits, one point, a sign or a prefix:
// every value is a whole number or a tenth, which a count of tenths holds
// exactly. No double and no decimal conversion is needed on any target.
constexpr size_t kFieldSize = 2;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsDecimalBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct Number {
  int tenths = 0;
  bool integer_literal = false;  // a digit, and no point and no exponent
  size_t end = 0;                // the first character not taken
};

// "&" with H, O or no letter, an optional sign, then digits. No blanks.
Number ReadRadixNumber(std::string_view s, size_t i) {
  ++i;  // the "&"
  int base = 8;
  if (i < s.size() && (s[i] == 'H' || s[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < s.size() && (s[i] == 'O' || s[i] == 'o')) {
    ++i;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  Number n;
  int magnitude = 0;
  for (; i < s.size(); ++i) {
    const int d = DigitValue(s[i]);
    if (d < 0 || d >= base) break;
    magnitude = magnitude * base + d;
    n.integer_literal = true;
  }
  n.tenths = (negative ? -magnitude : magnitude) * 10;
  n.end = i;
  return n;
}

// Sign, digits with at most one point, then E or D with sign and digits;
// blanks are passed over anywhere inside. In two characters the exponent
// never counts: digits after its letter leave no room for a digit before
// it (and without a digit before it the value is 0), and a letter with no
// digits after it is exponent 0. For the same reason a point is followed
// by at most one digit, the tenths.
Number ReadDecimalNumber(std::string_view s, size_t i) {
  auto skip_blanks = [&] {
    while (i < s.size() && IsDecimalBlank(s[i])) ++i;
  };
  auto is_digit = [&] { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  Number n;
  bool negative = false;
  skip_blanks();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool point = false, any_digit = false;
  int whole = 0, tenth = 0;
  for (;;) {
    skip_blanks();
    if (is_digit()) {
      any_digit = true;
      if (!point) {
        whole = whole * 10 + (s[i] - '0');
      } else {
        tenth = s[i] - '0';
      }
      ++i;
    } else if (i < s.size() && s[i] == '.' && !point) {
      point = true;
      ++i;
    } else {
      break;
    }
  }
  bool exponent_letter = false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    exponent_letter = true;
    ++i;
    skip_blanks();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (;;) {
      skip_blanks();
      if (!is_digit()) break;
      ++i;
    }
  }
  n.end = i;
  n.integer_literal = any_digit && !point && !exponent_letter;
  const int magnitude = whole * 10 + tenth;
  n.tenths = negative ? -magnitude : magnitude;  // -0 is simply 0
  return n;
}

}  // namespace

std::optional<FieldValue> FIELDVALUE(std::string_view field) {
  // Cut without substr, whose range check throws (the C++ runtime's).
  if (field.size() > kFieldSize) field.remove_suffix(field.size() - kFieldSize);
  if (field.size() == 2) {  // the usual field, two digits
    const unsigned tens = static_cast<unsigned char>(field[0]) - '0';
    const unsigned ones = static_cast<unsigned char>(field[1]) - '0';
    if (tens <= 9 && ones <= 9) return FieldValue{static_cast<int16_t>((tens * 10 + ones) * 10)};
  }
  size_t i = 0;
  while (i < field.size() &&
         (field[i] == ' ' || field[i] == '\t' || field[i] == '\n')) {
    ++i;
  }
  const Number n = i < field.size() && field[i] == '&'
                       ? ReadRadixNumber(field, i)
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
  // The nearest integer, a half to the even one (only ".5" is a half).
  int whole = tenths / 10;            // toward zero
  const int fraction = tenths % 10;   // with the sign of tenths
  if (fraction > 5 || (fraction == 5 && (whole & 1) != 0)) {
    ++whole;
  } else if (fraction < -5 || (fraction == -5 && (whole & 1) != 0)) {
    --whole;
  }
  return static_cast<int16_t>(whole);
}

}  // namespace hourgate
