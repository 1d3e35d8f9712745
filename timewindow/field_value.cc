#include "timewindow/field_value.h"

#include <cstddef>
#include <fast_float/fast_float.h>

namespace hourgate {
namespace {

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
  double value = 0;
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
  double magnitude = 0;
  for (; i < s.size(); ++i) {
    const int d = DigitValue(s[i]);
    if (d < 0 || d >= base) break;
    magnitude = magnitude * base + d;
    n.integer_literal = true;
  }
  n.value = negative && magnitude != 0 ? -magnitude : magnitude;
  n.end = i;
  return n;
}

// The significant digits of a decimal number and its power of ten, in a
// buffer of fixed size: past kKeptDigits digits only whether any later one
// is non-zero matters for the rounding, and one sticky digit says so.
class DecimalDigits {
 public:
  void IntegerDigit(char d) {
    if (count_ == 0 && d == '0') return;
    if (count_ < kKeptDigits) {
      text_[count_++] = d;
    } else {
      ++power_;
      sticky_ |= d != '0';
    }
  }
  void FractionDigit(char d) {
    if (count_ == 0 && d == '0') {
      --power_;
    } else if (count_ < kKeptDigits) {
      text_[count_++] = d;
      --power_;
    } else {
      sticky_ |= d != '0';
    }
  }
  // The value, times ten to the exponent, rounded to the nearest double.
  double Value(long exponent) {
    size_t n = count_;
    long power = power_ + exponent;
    if (sticky_) {
      text_[n++] = '1';
      --power;
    }
    text_[n++] = 'e';
    if (power < 0) {
      text_[n++] = '-';
      power = -power;
    }
    char digits[12];
    size_t d = 0;
    do {
      digits[d++] = static_cast<char>('0' + power % 10);
      power /= 10;
    } while (power > 0);
    while (d > 0) text_[n++] = digits[--d];
    double value = 0;
    fast_float::from_chars(text_, text_ + n, value);  // overflow gives inf
    return value;
  }

 private:
  // More than the 769 digits that can decide a double's rounding.
  static constexpr size_t kKeptDigits = 780;
  char text_[kKeptDigits + 16] = {};
  size_t count_ = 0;
  long power_ = 0;
  bool sticky_ = false;
};

// Sign, digits with at most one point, then E or D with sign and digits;
// blanks are passed over anywhere inside.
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
  DecimalDigits digits;
  bool point = false, any_digit = false, nonzero_digit = false;
  for (;;) {
    skip_blanks();
    if (is_digit()) {
      any_digit = true;
      nonzero_digit |= s[i] != '0';
      if (point) {
        digits.FractionDigit(s[i]);
      } else {
        digits.IntegerDigit(s[i]);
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
  long exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    exponent_letter = true;
    ++i;
    skip_blanks();
    bool exponent_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      exponent_negative = s[i] == '-';
      ++i;
    }
    for (;;) {
      skip_blanks();
      if (!is_digit()) break;
      // Far past any double's range; clamping keeps the number short.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (exponent_negative) exponent = -exponent;
  }
  n.end = i;
  n.integer_literal = any_digit && !point && !exponent_letter;
  if (!nonzero_digit) return n;  // positive zero, whatever sign or exponent
  const double magnitude = digits.Value(exponent);
  n.value = negative ? -magnitude : magnitude;
  return n;
}

}  // namespace

std::optional<double> FIELDVALUE(std::string_view field) {
  // Fast paths for the usual field, plain digits: their decimal value.
  if (field.size() == 2) {
    const unsigned tens = static_cast<unsigned char>(field[0]) - '0';
    const unsigned ones = static_cast<unsigned char>(field[1]) - '0';
    if (tens <= 9 && ones <= 9) return static_cast<int>(tens * 10 + ones);
  } else if (!field.empty() && field.size() <= 9) {
    int value = 0;
    bool digits = true;
    for (const char c : field) {
      digits &= c >= '0' && c <= '9';
      value = value * 10 + (c - '0');
    }
    if (digits) return value;
  }
  size_t i = 0;
  while (i < field.size() &&
         (field[i] == ' ' || field[i] == '\t' || field[i] == '\n')) {
    ++i;
  }
  const Number n = i < field.size() && field[i] == '&'
                       ? ReadRadixNumber(field, i)
                       : ReadDecimalNumber(field, i);
  if (n.end < field.size()) {
    const char type = field[n.end];
    if (type == '%' &&
        !(n.integer_literal && n.value >= -32768 && n.value <= 32767)) {
      return std::nullopt;
    }
    if (type == '&' && !n.integer_literal) return std::nullopt;
  }
  return n.value;
}

int16_t FIELDINT(std::string_view field) {
  if (field.size() == 2) {  // the usual field, two digits: no double needed
    const unsigned tens = static_cast<unsigned char>(field[0]) - '0';
    const unsigned ones = static_cast<unsigned char>(field[1]) - '0';
    if (tens <= 9 && ones <= 9) return static_cast<int16_t>(tens * 10 + ones);
  }
  const double value = FIELDVALUE(field).value_or(0.0);
  // Out of range (or not a number) clamps; inside it the whole part is
  // exact, and a half goes to the even neighbour.
  if (!(value > -32768.5)) return -32768;
  if (!(value < 32767.5)) return 32767;
  int whole = static_cast<int>(value);  // toward zero
  const double fraction = value - whole;  // exact in this range
  if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0)) {
    ++whole;
  } else if (fraction < -0.5 || (fraction == -0.5 && (whole & 1) != 0)) {
    --whole;
  }
  return static_cast<int16_t>(whole);
}

}  // namespace hourgate
