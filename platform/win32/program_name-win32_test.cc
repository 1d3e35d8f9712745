/*
 * Checks ProgramNameLength against a table of command lines, each paired with the prefix, quotes
 * included, that counts as the program's name.
 */
#include "platform/win32/program_name-win32.h"

#include <gtest/gtest.h>

#include <string>

namespace hourgate {
namespace {

TEST(ProgramName, EndsAtTheFirstBlankOutsideQuotes) {
  struct Case {
    std::string line;
    // Only its length is compared: "x.exe" gives 5, the index of the blank that ends the name.
    std::string name;
  };
  const Case cases[] = {
      {"x.exe 08:00 17:00", "x.exe"},
      {"\"x.exe\" 08:00", "\"x.exe\""},
      {"\"C:\\Program Files\\HG\"\\hourgate.exe 08:00 17:00",
       "\"C:\\Program Files\\HG\"\\hourgate.exe"},
      {"\"a b\"\\c.exe 08:00", "\"a b\"\\c.exe"},
      // "%~dp0"hourgate.exe: a backslash before a quote is no escape here.
      {"\"C:\\batch dir\\\"hourgate.exe 08:00", "\"C:\\batch dir\\\"hourgate.exe"},
      {"a\"b c\"d.exe\t08:00", "a\"b c\"d.exe"},
      {"\"unclosed name 08:00", "\"unclosed name 08:00"},
      {"x.exe", "x.exe"},
      {"", ""},
      {"\"\" 08:00", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramNameLength(std::string_view(c.line)), c.name.size()) << c.line;
    // Copying unit by unit widens the text correctly only while every case is plain ASCII.
    const std::u16string wide(c.line.begin(), c.line.end());
    EXPECT_EQ(ProgramNameLength(std::u16string_view(wide)), c.name.size()) << c.line;
  }
}

}  // namespace
}  // namespace hourgate
