/*
 * Checks the path ZoneFilePath builds from TZ and TZDIR, handed over as arguments, so the results
 * depend on neither the environment nor the files present.
 */
#include "platform/zone-posix.h"

#include <gtest/gtest.h>

namespace hourgate {
namespace {

TEST(ZoneFilePath, NamesTheFileTheCLibraryReads) {
  struct Case {
    // Null stands for an unset variable, which differs from an empty one.
    const char* tz;
    const char* tzdir;
    std::string path;
  };
  const Case cases[] = {
      {nullptr, nullptr, "/etc/localtime"},  // no TZ: the system's zone
      {nullptr, "/elsewhere", "/etc/localtime"},
      {"", nullptr, ""},  // empty: UTC, no file
      {":", nullptr, ""},
      {"Europe/Paris", nullptr, "/usr/share/zoneinfo/Europe/Paris"},
      {":Europe/Paris", nullptr, "/usr/share/zoneinfo/Europe/Paris"},
      {"Europe/Paris", "/zones", "/zones/Europe/Paris"},
      {"Europe/Paris", "", "/usr/share/zoneinfo/Europe/Paris"},
      {":/dev/stdin", "/zones", "/dev/stdin"},
      {"/tmp/fifo", nullptr, "/tmp/fifo"},
      {"EST5EDT", nullptr, "/usr/share/zoneinfo/EST5EDT"},
  };
  for (const Case& c : cases) {
    char path[64];
    ASSERT_TRUE(ZoneFilePath(c.tz, c.tzdir, path, sizeof path));
    EXPECT_EQ(path, c.path)
        << (c.tz ? c.tz : "(unset)") << " " << (c.tzdir ? c.tzdir : "(unset)");
  }
}

TEST(ZoneFilePath, RefusesAPathThatDoesNotFit) {
  // Room for 15 characters and the NUL: "/zones/Europe/Paris" needs 19 and is refused, while
  // "/z/Europe/Paris" is exactly 15, so one byte less would fail it.
  char path[16];
  EXPECT_FALSE(ZoneFilePath("Europe/Paris", "/zones", path, sizeof path));
  EXPECT_TRUE(ZoneFilePath("Europe/Paris", "/z", path, sizeof path));
  EXPECT_STREQ(path, "/z/Europe/Paris");
}

}  // namespace
}  // namespace hourgate
