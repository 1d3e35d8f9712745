/*
 * Feeds ReadEnvironment hand-built lists in which names that only begin alike stand among the
 * wanted ones, then checks each slot.
 */
#include "platform/environment-posix.h"

#include <gtest/gtest.h>

#include <string>

namespace hourgate {
namespace {

std::string Or(const char* value) { return value ? value : "(unset)"; }

TEST(ReadEnvironment, FindsEachNameWholeAndTheFirstOfEach) {
  // TERMINAL and NO_COLORS come before TERM and NO_COLOR, so a match on the prefix alone would
  // fill the slot wrongly.
  char* variables[] = {
      const_cast<char*>("TZDIR=/zones"), const_cast<char*>("TERMINAL=x"),
      const_cast<char*>("NO_COLORS=1"),  const_cast<char*>("TZ=:Asia/Tokyo"),
      const_cast<char*>("TERM=dumb"),    const_cast<char*>("TZ=UTC"),
      const_cast<char*>("NO_COLOR="),    nullptr};
  const Environment env = ReadEnvironment(variables);
  EXPECT_EQ(Or(env.tzdir), "/zones");
  EXPECT_EQ(Or(env.tz), ":Asia/Tokyo");
  EXPECT_EQ(Or(env.term), "dumb");
  EXPECT_EQ(Or(env.no_color), "");  // set, and empty
}

TEST(ReadEnvironment, UnsetNamesStayNull) {
  char* variables[] = {const_cast<char*>("T=1"), const_cast<char*>("TZX=2"),
                       const_cast<char*>("N"), nullptr};
  const Environment env = ReadEnvironment(variables);
  EXPECT_EQ(env.tz, nullptr);
  EXPECT_EQ(env.tzdir, nullptr);
  EXPECT_EQ(env.term, nullptr);
  EXPECT_EQ(env.no_color, nullptr);
  EXPECT_EQ(ReadEnvironment(nullptr).tz, nullptr);
}

}  // namespace
}  // namespace hourgate
