#include "timewindow/field_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "timewindow/time_field.h"

namespace hourgate {
namespace {

struct FieldCase {
  const char* field;
  int tenths;
  int16_t integer;
};

// Every field here is readable; its hour and minute verdicts follow from
// the value (below 24, below 60).
TEST(FieldValue, ReadsTheTwoCharacterFieldTable) {
  const FieldCase cases[] = {
      {"09", 90, 9},   {"23", 230, 23}, {"24", 240, 24}, {"59", 590, 59},
      {"60", 600, 60}, {"9:", 90, 9},   {":9", 0, 0},    {"AB", 0, 0},
      {"-1", -10, -1}, {"+5", 50, 5},   {"5-", 50, 5},   {".5", 5, 0},
      {".9", 9, 1},    {"5.", 50, 5},   {"1E", 10, 1},   {"E1", 0, 0},
      {"..", 0, 0},    {"&7", 70, 7},   {"&8", 0, 0},    {"&H", 0, 0},
      {"5%", 50, 5},   {"5&", 50, 5},   {"#5", 0, 0},    {"5#", 50, 5},
      {"5!", 50, 5},   {"1D", 10, 1},   {"99", 990, 99}, {"-9", -90, -9},
      {"&O", 0, 0},    {"&-", 0, 0},    {"-0", 0, 0},    {"\n7", 70, 7},
      {"1\n", 10, 1},  {"H%", 0, 0},    {"1.", 10, 1},   {"00", 0, 0},
      {".4", 4, 0},    {".6", 6, 1},    {"&F", 0, 0},    {"\r5", 50, 5},
  };
  for (const FieldCase& c : cases) {
    const std::optional<FieldValue> value = FIELDVALUE(c.field);
    ASSERT_TRUE(value.has_value()) << c.field;
    EXPECT_EQ(value->tenths, c.tenths) << c.field;
    EXPECT_EQ(FIELDINT(c.field), c.integer) << c.field;
  }
}

TEST(FieldValue, TypeCharacterThatDisagreesMakesTheFieldUnreadable) {
  for (const char* field : {"%5", ".%", "-&", "&%", "E%", "%%", "&&", "+%",
                            "D&", "%0", "%:", "-%", ".&", "E&", "+&", "D%", "\r&"}) {
    EXPECT_FALSE(FIELDVALUE(field).has_value()) << field;
    EXPECT_EQ(FIELDINT(field), 0) << field;
  }
}

// Over every two-byte field without a blank, exactly these fail: a first
// byte "%", or a first byte of & . + - E D followed by "%" or "&".
TEST(FieldValue, ExactlyTheDocumentedTwoByteFieldsFail) {
  const std::string signs_and_starts = "&.+-ED";
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      if (a == ' ' || a == '\t' || a == '\n' || a == '\r') continue;
      if (b == ' ' || b == '\t' || b == '\n' || b == '\r') continue;
      if (a >= 'a' && a <= 'z') continue;  // tokens hold no lower case
      if (b >= 'a' && b <= 'z') continue;
      const char field[2] = {static_cast<char>(a), static_cast<char>(b)};
      const bool fails =
          a == '%' || (signs_and_starts.find(static_cast<char>(a)) !=
                           std::string::npos &&
                       (b == '%' || b == '&'));
      const std::optional<FieldValue> value = FIELDVALUE({field, 2});
      ASSERT_EQ(!value.has_value(), fails) << a << " " << b;
      if (value) {
        EXPECT_GE(value->tenths, -90) << a << " " << b;
        EXPECT_LE(value->tenths, 990) << a << " " << b;
      }
    }
  }
}

// The field reading as the number form describes it, in doubles: the
// characters of the number, blanks left out, go to the C library's strtod
// (for a decimal) or are summed digit by digit (octal and hexadecimal);
// the rounding is the C library's to nearest, ties to even. Empty: the
// type character disagrees ("Type mismatch").
std::optional<double> ReferenceValue(std::string_view field) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t' || field[i] == '\n')) ++i;
  double value = 0;
  bool integer_literal = false;
  if (i < field.size() && field[i] == '&') {
    ++i;
    int base = 8;
    if (i < field.size() && upper(field[i]) == 'H') {
      base = 16;
      ++i;
    } else if (i < field.size() && upper(field[i]) == 'O') {
      ++i;
    }
    double sign = 1;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
      if (field[i] == '-') sign = -1;
      ++i;
    }
    const std::string digits = base == 16 ? "0123456789ABCDEF" : "01234567";
    for (; i < field.size() && digits.find(upper(field[i])) != std::string::npos; ++i) {
      value = value * base + static_cast<double>(digits.find(upper(field[i])));
      integer_literal = true;
    }
    if (value != 0) value *= sign;
  } else {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::string number;
    bool point = false, digit = false, nonzero = false, exponent = false;
    while (i < field.size() && blank(field[i])) ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) number += field[i++];
    for (;; ++i) {
      while (i < field.size() && blank(field[i])) ++i;
      if (i < field.size() && is_digit(field[i])) {
        digit = true;
        nonzero |= field[i] != '0';
      } else if (i < field.size() && field[i] == '.' && !point) {
        point = true;
      } else {
        break;
      }
      number += field[i];
    }
    if (i < field.size() && (upper(field[i]) == 'E' || upper(field[i]) == 'D')) {
      exponent = true;
      std::string power = "E";
      ++i;
      while (i < field.size() && blank(field[i])) ++i;
      if (i < field.size() && (field[i] == '+' || field[i] == '-')) power += field[i++];
      for (;; ++i) {
        while (i < field.size() && blank(field[i])) ++i;
        if (!(i < field.size() && is_digit(field[i]))) break;
        power += field[i];
      }
      if (power.size() > 1 && is_digit(power.back())) number += power;
    }
    integer_literal = digit && !point && !exponent;
    value = nonzero ? std::strtod(number.c_str(), nullptr) : 0.0;
  }
  if (i < field.size()) {
    if (field[i] == '%' && !(integer_literal && value >= -32768 && value <= 32767)) {
      return std::nullopt;
    }
    if (field[i] == '&' && !integer_literal) return std::nullopt;
  }
  return value;
}

// Every one of the 65,536 two-byte fields: the exact reading in tenths
// gives the value, the rounding, both verdicts and the failures of the
// reading in doubles.
TEST(FieldValue, EveryTwoByteFieldReadsAsInDoubles) {
  int failures = 0, halves = 0, fractions = 0;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const char field[2] = {static_cast<char>(a), static_cast<char>(b)};
      const std::string_view text(field, 2);
      const std::optional<double> want = ReferenceValue(text);
      const std::optional<FieldValue> got = FIELDVALUE(text);
      const std::string hour_token = std::string(text) + ":00";
      const std::string minute_token = "00:" + std::string(text);
      const std::string where = "field " + std::to_string(a) + " " + std::to_string(b);
      ASSERT_EQ(got.has_value(), want.has_value()) << where;
      EXPECT_EQ(VALIDTIME(hour_token) == kTrue, want && *want < 24.0) << where;
      EXPECT_EQ(VALIDTIME(minute_token) == kTrue, want && *want < 60.0) << where;
      if (!want) {
        ++failures;
        continue;
      }
      // Stored as a double: on x87 the quotient itself is held wider.
      const volatile double value = got->tenths / 10.0;
      EXPECT_EQ(value, *want) << where;
      EXPECT_EQ(FIELDINT(text), static_cast<int16_t>(std::nearbyint(*want))) << where;
      fractions += *want != std::floor(*want);
      halves += *want - std::floor(*want) == 0.5;
    }
  }
  // The table holds the cases that matter, not only plain numbers.
  EXPECT_GT(failures, 0);
  EXPECT_GT(fractions, 0);
  EXPECT_GT(halves, 0);
}

// The reader is also handed shorter fields (a test's, never the
// program's): the empty one and each of the 256 one-byte ones read as in
// doubles too.
TEST(FieldValue, EveryShorterFieldReadsAsInDoubles) {
  for (int a = -1; a < 256; ++a) {
    const char byte = static_cast<char>(a);
    const std::string_view text(&byte, a < 0 ? 0 : 1);
    const std::optional<double> want = ReferenceValue(text);
    const std::optional<FieldValue> got = FIELDVALUE(text);
    ASSERT_EQ(got.has_value(), want.has_value()) << "byte " << a;
    if (want) {
      EXPECT_EQ(got->tenths / 10.0, *want) << "byte " << a;
    }
  }
}

// The program never passes more than two characters; a longer text reads
// as its first two.
TEST(FieldValue, ReadsOnlyTheFirstTwoCharacters) {
  EXPECT_EQ(FIELDVALUE("123")->tenths, 120);
  EXPECT_EQ(FIELDVALUE(".55")->tenths, 5);
  EXPECT_EQ(FIELDINT("1E9"), 1);
  EXPECT_FALSE(FIELDVALUE("%12").has_value());
  EXPECT_EQ(FIELDVALUE("")->tenths, 0);
  EXPECT_EQ(FIELDVALUE("7")->tenths, 70);
}

}  // namespace
}  // namespace hourgate
