/*
 * Checks the two steps apart and then joined: ReadEnvironment on hand-built lists, and
 * CharsetIsUtf8 first on fields set by hand, then on what ReadEnvironment returns.
 */
#include "platform/posix/environment-posix.h"

#include <gtest/gtest.h>

#include <string>

namespace hourgate {
namespace {

std::string Or(const char* value) { return value ? value : "(unset)"; }

TEST(ReadEnvironment, FindsEachNameWholeAndTheFirstOfEach) {
  // TZDIR stands before TZ, so a lookup that ignored the '=' would put /zones in the tz slot.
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
  // Each entry passes the switch on its first byte and then fails the full comparison: TZX has an
  // X where '=' must stand, and N ends before its name does.
  char* variables[] = {const_cast<char*>("T=1"), const_cast<char*>("TZX=2"),
                       const_cast<char*>("N"), nullptr};
  const Environment env = ReadEnvironment(variables);
  EXPECT_EQ(env.tz, nullptr);
  EXPECT_EQ(env.tzdir, nullptr);
  EXPECT_EQ(env.term, nullptr);
  EXPECT_EQ(env.no_color, nullptr);
  // A null list returns before the walk, with the slots at their null defaults.
  EXPECT_EQ(ReadEnvironment(nullptr).tz, nullptr);
}

TEST(CharsetIsUtf8, TheFirstLocaleVariableSetDecides) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  // LC_ALL "C" hides a UTF-8 LANG, while an empty LC_ALL lets LC_CTYPE decide. "utf" ends where
  // the 8 is looked for, and "UTF-16" has a 1 there.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false},        {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "C.UTF-8", true},       {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, nullptr, "de_DE.Utf-8@euro", true}, {nullptr, nullptr, "en_US.UTF8", true},
      {nullptr, nullptr, "en_US.ISO-8859-15", false}, {"C", nullptr, "C.UTF-8", false},
      {"", "C.UTF-8", "C", true},                {nullptr, "POSIX", "C.UTF-8", false},
      {nullptr, nullptr, "utf", false},          {nullptr, nullptr, "UTF-16", false},
  };
  for (const Case& c : cases) {
    Environment env;
    env.lc_all = c.lc_all;
    env.lc_ctype = c.lc_ctype;
    env.lang = c.lang;
    EXPECT_EQ(CharsetIsUtf8(env), c.utf8) << Or(c.lc_all) << " " << Or(c.lc_ctype) << " " << Or(c.lang);
  }
  // LANG comes first in the list, yet LC_CTYPE decides: the order of the variables in the
  // environment has no say.
  char* variables[] = {const_cast<char*>("LANG=C.UTF-8"), const_cast<char*>("LC_CTYPE=C"),
                       nullptr};
  EXPECT_FALSE(CharsetIsUtf8(ReadEnvironment(variables)));
}

}  // namespace
}  // namespace hourgate
