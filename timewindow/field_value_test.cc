#include "timewindow/field_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace hourgate {
namespace {

struct FieldCase {
  const char* field;
  double value;
  int16_t integer;
};

// Every field here is readable; its hour and minute verdicts follow from
// the value (below 24, below 60).
TEST(FieldValue, ReadsTheTwoCharacterFieldTable) {
  const FieldCase cases[] = {
      {"09", 9, 9},   {"23", 23, 23}, {"24", 24, 24}, {"59", 59, 59},
      {"60", 60, 60}, {"9:", 9, 9},   {":9", 0, 0},   {"AB", 0, 0},
      {"-1", -1, -1}, {"+5", 5, 5},   {"5-", 5, 5},   {".5", 0.5, 0},
      {".9", 0.9, 1}, {"5.", 5, 5},   {"1E", 1, 1},   {"E1", 0, 0},
      {"..", 0, 0},   {"&7", 7, 7},   {"&8", 0, 0},   {"&H", 0, 0},
      {"5%", 5, 5},   {"5&", 5, 5},   {"#5", 0, 0},   {"5#", 5, 5},
      {"5!", 5, 5},   {"1D", 1, 1},   {"99", 99, 99}, {"-9", -9, -9},
      {"&O", 0, 0},   {"&-", 0, 0},   {"-0", 0, 0},   {"\n7", 7, 7},
      {"1\n", 1, 1},  {"H%", 0, 0},   {"1.", 1, 1},   {"00", 0, 0},
  };
  for (const FieldCase& c : cases) {
    const std::optional<double> value = FIELDVALUE(c.field);
    ASSERT_TRUE(value.has_value()) << c.field;
    EXPECT_EQ(*value, c.value) << c.field;
    EXPECT_FALSE(std::signbit(*value) && *value == 0) << c.field;
    EXPECT_EQ(FIELDINT(c.field), c.integer) << c.field;
  }
}

TEST(FieldValue, TypeCharacterThatDisagreesMakesTheFieldUnreadable) {
  for (const char* field : {"%5", ".%", "-&", "&%", "E%", "%%", "&&", "+%",
                            "D&", "%0", "%:", "-%", ".&", "E&", "+&", "D%"}) {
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
      const std::optional<double> value = FIELDVALUE({field, 2});
      ASSERT_EQ(!value.has_value(), fails) << a << " " << b;
      if (value) {
        EXPECT_GE(*value, -9) << a << " " << b;
        EXPECT_LE(*value, 99) << a << " " << b;
      }
    }
  }
}

TEST(FieldValue, ReadsLongerNumberForms) {
  const FieldCase cases[] = {
      {"  12", 12, 12},      {"1 2", 12, 12},     {"- 5", -5, -5},
      {"1.5E1", 15, 15},     {"2.5", 2.5, 2},     {"3.5", 3.5, 4},
      {"1D+2", 100, 100},    {"25E-1", 2.5, 2},   {"&HFF", 255, 255},
      {"&h1f", 31, 31},      {"&O17", 15, 15},    {"&-7", -7, -7},
      {"&H-A", -10, -10},    {"1.2.3", 1.2, 1},   {"-0E9", 0, 0},
      {"12#34", 12, 12},     {"5 %", 5, 5},       {"&777%", 511, 511},
      {"32767%", 32767, 32767},
  };
  for (const FieldCase& c : cases) {
    const std::optional<double> value = FIELDVALUE(c.field);
    ASSERT_TRUE(value.has_value()) << c.field;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.field;
    EXPECT_EQ(FIELDINT(c.field), c.integer) << c.field;
  }
  EXPECT_FALSE(FIELDVALUE("32768%").has_value());
  EXPECT_FALSE(FIELDVALUE("1.0%").has_value());
  EXPECT_FALSE(FIELDVALUE("1E2&").has_value());
  EXPECT_EQ(*FIELDVALUE("1E999999999999"), INFINITY);
  EXPECT_EQ(*FIELDVALUE("1E-999999999999"), 0.0);
  EXPECT_EQ(FIELDINT("1E9"), 32767);
  EXPECT_EQ(FIELDINT("-1E9"), -32768);
}

// Past the digits a double can hold, the reader keeps a fixed number and
// one sticky digit for the rest: long texts must still round as the C
// library's correctly rounded strtod does.
TEST(FieldValue, LongDigitStringsRoundAsTheCLibraryDoes) {
  std::mt19937 random(20261222);
  const char digits[] = "0123456789";
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const int zeros = random() % 3 == 0 ? static_cast<int>(random() % 900) : 0;
    text.append(static_cast<size_t>(zeros), '0');
    const int length = 1 + static_cast<int>(random() % 1200);
    const int point = static_cast<int>(random() % static_cast<unsigned>(length + 1));
    for (int k = 0; k < length; ++k) {
      if (k == point) text += '.';
      // Mostly a few digits, then long runs of 0 or 9: the cases where a
      // digit far out decides the rounding.
      char d = digits[random() % 10];
      if (k > 20 && random() % 4 != 0) d = (n % 2 == 0) ? '0' : '9';
      text += d;
    }
    if (random() % 2 == 0) {
      text += 'E';
      text += std::to_string(static_cast<int>(random() % 700) - 350);
    }
    const double expected = std::strtod(text.c_str(), nullptr);
    const std::optional<double> value = FIELDVALUE(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_EQ(*value, expected) << text;
  }
  // Exactly halfway, decided only by a digit past the kept ones.
  std::string half = "9007199254740993";
  half.append(900, '0');
  std::string above = half;
  above += "1E-901";
  half += "E-900";
  EXPECT_EQ(*FIELDVALUE(half), 9007199254740992.0);
  EXPECT_EQ(*FIELDVALUE(above), 9007199254740994.0);
  EXPECT_EQ(*FIELDVALUE(above), std::strtod(above.c_str(), nullptr));
}

}  // namespace
}  // namespace hourgate
