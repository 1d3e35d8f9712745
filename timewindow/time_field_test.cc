#include "timewindow/time_field.h"

#include <gtest/gtest.h>

namespace hourgate {
namespace {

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
      // The separator is exactly ":", neither below it nor above it.
      {"12-30", kFalse}, {"12;30", kFalse}, {"12930", kFalse},
  };
  for (const TokenCase& c : cases) {
    EXPECT_EQ(VALIDTIME(c.token), c.valid) << c.token;
  }
}

}  // namespace
}  // namespace hourgate
