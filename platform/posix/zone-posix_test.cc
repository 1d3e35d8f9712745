#include "platform/posix/zone-posix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace hourgate {
namespace {

TEST(ZoneFilePath, NamesTheFileTheCLibraryReads) {
  struct Case {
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
  char path[16];
  EXPECT_FALSE(ZoneFilePath("Europe/Paris", "/zones", path, sizeof path));
  EXPECT_TRUE(ZoneFilePath("Europe/Paris", "/z", path, sizeof path));
  EXPECT_STREQ(path, "/z/Europe/Paris");
}

// A TZif file built here: one header and block (version 1), or two and
// a footer (version 2).
std::string ZoneFile(char version, uint32_t times, uint32_t types, uint32_t chars,
                     const std::string& footer = "\nJST-9\n") {
  auto header = [&](std::string& out) {
    out += "TZif";
    out += version;
    out.append(15, '\0');
    for (const uint32_t n : {types, types, 0u, times, types, chars}) {
      for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(n >> shift);
    }
  };
  std::string out;
  header(out);
  out.append(times * 5 + types * 6 + chars + types * 2, 'x');
  if (version == '\0') return out;
  header(out);
  out.append(times * 9 + types * 6 + chars + types * 2, 'y');
  return out + footer;
}

bool IsWhole(const std::string& file) {
  struct Reader {
    static bool At(void* context, int64_t offset, unsigned char* out, size_t size) {
      const std::string& f = *static_cast<const std::string*>(context);
      if (offset < 0 || static_cast<size_t>(offset) + size > f.size()) return false;
      std::memcpy(out, f.data() + offset, size);
      return true;
    }
  };
  std::string copy = file;
  return IsWholeZoneFile(static_cast<int64_t>(copy.size()), &Reader::At, &copy);
}

TEST(IsWholeZoneFile, TakesWholeFilesOnly) {
  const std::string v2 = ZoneFile('2', 3, 2, 8);
  EXPECT_TRUE(IsWhole(v2));
  EXPECT_TRUE(IsWhole(ZoneFile('\0', 3, 2, 8)));
  EXPECT_TRUE(IsWhole(ZoneFile('3', 0, 1, 4)));
  EXPECT_FALSE(IsWhole(""));
  EXPECT_FALSE(IsWhole(v2.substr(0, 43)));             // not even a header
  EXPECT_FALSE(IsWhole(v2.substr(0, 100)));            // cut short
  EXPECT_FALSE(IsWhole(v2.substr(0, v2.size() - 1)));  // the footer's newline lost
  EXPECT_FALSE(IsWhole(v2 + "padding"));               // past the end
  EXPECT_FALSE(IsWhole("TZjf" + v2.substr(4)));        // magic
  EXPECT_FALSE(IsWhole(ZoneFile('5', 3, 2, 8)));       // no such version
  EXPECT_FALSE(IsWhole(ZoneFile('2', 3, 0, 8)));       // no local time type
  EXPECT_FALSE(IsWhole(ZoneFile('2', 3, 2, 0)));       // no abbreviation
  EXPECT_FALSE(IsWhole(ZoneFile('2', 3, 2, 8, "\nJST\n-9\n")));
  EXPECT_FALSE(IsWhole(ZoneFile('2', 3, 2, 8, "JST-9\n")));
  // Counts that promise more than the file holds, even absurdly much.
  std::string huge = v2;
  huge[20 + 12] = '\x7f';
  EXPECT_FALSE(IsWhole(huge));
}

TEST(IsWholeZoneFile, RefusesAFileLargerThanAnyZone) {
  struct Never {
    static bool At(void*, int64_t, unsigned char*, size_t) {
      ADD_FAILURE() << "a file too large was read";
      return false;
    }
  };
  EXPECT_FALSE(IsWholeZoneFile(kMaxZoneFileSize + 1, &Never::At, nullptr));
  EXPECT_FALSE(IsWholeZoneFile(int64_t{1} << 30, &Never::At, nullptr));
}

}  // namespace
}  // namespace hourgate
