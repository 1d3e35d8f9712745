#include "timewindow/time_field.h"

#include <gtest/gtest.h>

#include <cmath>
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

struct TokenCase {
  const char* token;
  Flag valid;
};

TEST(ValidTime, ChecksLengthHourMinuteAndSeparator) {
  const TokenCase cases[] = {
      {"09:30", kTrue},  {"23:59", kTrue},  {"00:00", kTrue},
      {"24:00", kFalse}, {"23:60", kFalse}, {"9:30", kFalse},
      {"09:300", kFalse}, {"", kFalse},     {"12X30", kFalse},
      {"1::00", kTrue},  {"12::9", kTrue},  {"AB:CD", kTrue},
      {"&H:00", kTrue},  {"&7:05", kTrue},  {"5%:30", kTrue},
      {"-1:30", kTrue},  {".5:.9", kTrue},  {"99:%0", kFalse},
      // A field that cannot be read makes the token malformed.
      {"00:%0", kFalse}, {"12-%5", kFalse}, {"%5:00", kFalse},
      {"E%:00", kFalse}, {"00:E&", kFalse},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(VALIDTIME(c.token), c.valid) << c.token;
  }
  EXPECT_EQ(FIELDINT("09"), 9);
  EXPECT_EQ(FIELDINT("30"), 30);
}

}  // namespace
}  // namespace hourgate
