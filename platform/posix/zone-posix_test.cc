#include "platform/posix/zone-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/system_calls-posix.h"
#include "tests/lib/tzif_file.h"

namespace hourgate {
namespace {

// Names as TZ holds them once its leading ":" is dropped (null: unset).
TEST(ZoneFilePath, NamesTheFileTheCLibraryReads) {
  struct Case {
    const char* name;
    const char* tzdir;
    std::string path;
  };
  const Case cases[] = {
      {nullptr, nullptr, "/etc/localtime"},  // no TZ: the system's zone
      {nullptr, "/elsewhere", "/etc/localtime"},
      {"", nullptr, ""},  // empty: UTC, no file
      {"Europe/Paris", nullptr, "/usr/share/zoneinfo/Europe/Paris"},
      {"Europe/Paris", "/zones", "/zones/Europe/Paris"},
      {"Europe/Paris", "", "/usr/share/zoneinfo/Europe/Paris"},
      {":Europe/Paris", nullptr, "/usr/share/zoneinfo/:Europe/Paris"},  // a second ":" is a name's
      {"/dev/stdin", "/zones", "/dev/stdin"},
      {"/tmp/fifo", nullptr, "/tmp/fifo"},
      {"EST5EDT", nullptr, "/usr/share/zoneinfo/EST5EDT"},
  };
  for (const Case& c : cases) {
    char path[64];
    ASSERT_TRUE(ZoneFilePath(c.name, c.tzdir, path, sizeof path));
    EXPECT_EQ(path, c.path)
        << (c.name ? c.name : "(unset)") << " " << (c.tzdir ? c.tzdir : "(unset)");
  }
}

// A path that fits to the byte, with its NUL, is written; one byte less
// and nothing is written past the end.
TEST(ZoneFilePath, RefusesAPathThatDoesNotFit) {
  char path[20];
  EXPECT_FALSE(ZoneFilePath("Europe/Paris", "/zones", path, 16));
  std::memset(path, '#', sizeof path);
  EXPECT_TRUE(ZoneFilePath("Europe/Paris", "/z", path, 16));  // 15 bytes and the NUL
  EXPECT_STREQ(path, "/z/Europe/Paris");
  std::memset(path, '#', sizeof path);
  EXPECT_FALSE(ZoneFilePath("Europe/Paris", "/z", path, 15));
  EXPECT_EQ(path[15], '#') << "written past the end";
  std::memset(path, '#', sizeof path);
  EXPECT_FALSE(ZoneFilePath("/z/Europe/Paris", nullptr, path, 15));
  EXPECT_EQ(path[15], '#') << "written past the end";
}

// A file system of one path in place of the layer's file calls, with a
// fault at a chosen step. Each test sets it up whole.
struct FakeFiles {
  std::string path = "/zones/Asia/Tokyo";
  std::string bytes;
  // Links: each name's target, read by readlink.
  std::vector<std::pair<std::string, std::string>> links = {};
  mode_t mode = S_IFREG | 0644;
  int stat_errno = 0;          // stat fails with it
  mode_t opened_mode = 0;      // not 0: the path became this between stat and open
  ino_t opened_inode = 0;      // not 0: another file was swapped in
  dev_t opened_device = 0;     // not 0: the same inode number on another device
  int fstat_errno = 0;         // fstat of the opened file fails with it
  int open_errno = 0;
  int open_interrupted = 0;    // EINTR from the first opens
  int read_interrupted = 0;    // EINTR from the first reads
  int read_errno = 0;          // a read fails with it, after the first piece
  size_t piece = 1000;         // the most one read returns
  off_t reported_size = -1;    // st_size when not the bytes' own
  off_t opened_size = -1;      // fstat's st_size when not the bytes' own
  // What happened.
  int stats = 0, readlinks = 0, opens = 0, opened = 0, reads = 0, closes = 0;
  size_t at = 0;
};
FakeFiles g_files;

constexpr int kFakeFd = 7;

// A path as the system finds it: doubled slashes and "." folders count
// for nothing.
std::string Plain(std::string path) {
  for (size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
  for (size_t at; (at = path.find("/./")) != std::string::npos;) path.erase(at, 2);
  return path;
}

// What stat and fstat report of the one file.
void FillStat(struct stat* out, mode_t mode, dev_t device, ino_t inode, off_t size) {
  *out = {};
  out->st_mode = mode;
  out->st_dev = device;
  out->st_ino = inode;
  out->st_size = size;
}

ssize_t FakeReadlink(const char* path, char* out, size_t size) {
  ++g_files.readlinks;
  for (const auto& [name, target] : g_files.links) {
    if (Plain(path) != name) continue;
    const size_t n = std::min(size, target.size());
    std::memcpy(out, target.data(), n);
    return static_cast<ssize_t>(n);
  }
  // The file is there, but no link; or nothing is there.
  errno = Plain(path) != g_files.path ? ENOENT
          : g_files.stat_errno != 0   ? g_files.stat_errno
                                      : EINVAL;
  return -1;
}

int FakeLstat(const char* path, struct stat* out) {
  ++g_files.stats;
  for (const auto& link : g_files.links) {
    if (Plain(path) != link.first) continue;
    *out = {};
    out->st_mode = S_IFLNK | 0777;
    return 0;
  }
  if (Plain(path) != g_files.path) {
    errno = ENOENT;
    return -1;
  }
  if (g_files.stat_errno != 0) {
    errno = g_files.stat_errno;
    return -1;
  }
  FillStat(out, g_files.mode, 1, 2,
           g_files.reported_size >= 0 ? g_files.reported_size
                                      : static_cast<off_t>(g_files.bytes.size()));
  return 0;
}

int FakeOpen(const char* path, int flags, mode_t) {
  ++g_files.opens;
  EXPECT_EQ(Plain(path), g_files.path);
  EXPECT_NE(flags & O_NONBLOCK, 0) << "an open that could wait";
  EXPECT_NE(flags & O_NOCTTY, 0) << "an open that could take a terminal";
  EXPECT_NE(flags & O_NOFOLLOW, 0) << "an open through a link that may have changed";
  if (g_files.open_interrupted > 0) {
    --g_files.open_interrupted;
    errno = EINTR;
    return -1;
  }
  if (g_files.open_errno != 0) {
    errno = g_files.open_errno;
    return -1;
  }
  ++g_files.opened;
  g_files.at = 0;  // each open reads from the start
  return kFakeFd;
}

// The opened file: the one stat saw, unless the test swapped another in.
int FakeFstat(int fd, struct stat* out) {
  EXPECT_EQ(fd, kFakeFd);
  FillStat(out, g_files.opened_mode != 0 ? g_files.opened_mode : g_files.mode,
           g_files.opened_device != 0 ? g_files.opened_device : 1,
           g_files.opened_inode != 0 ? g_files.opened_inode : 2,
           g_files.opened_size >= 0 ? g_files.opened_size
                                    : static_cast<off_t>(g_files.bytes.size()));
  if (g_files.fstat_errno != 0) {
    errno = g_files.fstat_errno;  // and what it left behind looks right
    return -1;
  }
  return 0;
}

ssize_t FakeRead(int fd, void* out, size_t size) {
  ++g_files.reads;
  EXPECT_EQ(fd, kFakeFd);
  EXPECT_TRUE(S_ISREG(g_files.opened_mode != 0 ? g_files.opened_mode : g_files.mode))
      << "read from what is no regular file";
  if (g_files.read_interrupted > 0) {
    --g_files.read_interrupted;
    errno = EINTR;
    return -1;
  }
  if (g_files.read_errno != 0 && g_files.at > 0) {
    errno = g_files.read_errno;
    return -1;
  }
  const size_t n = std::min({size, g_files.piece, g_files.bytes.size() - g_files.at});
  std::memcpy(out, g_files.bytes.data() + g_files.at, n);
  g_files.at += n;
  return static_cast<ssize_t>(n);
}

int FakeClose(int fd) {
  ++g_files.closes;
  EXPECT_EQ(fd, kFakeFd);
  return 0;
}

void UseFakeFiles() {
  g_sys.readlink = FakeReadlink;
  g_sys.lstat = FakeLstat;
  g_sys.open = FakeOpen;
  g_sys.fstat = FakeFstat;
  g_sys.read = FakeRead;
  g_sys.close = FakeClose;
}

constexpr int64_t kNow = 1'780'000'000;  // June 2026
const std::string kTokyo = test::TzifFile({.transitions = {-1'000'000'000}, .offsets = {0, 9 * 3600}});

// The offset east of UTC that the zone gives, or nothing for no time.
std::optional<int64_t> OffsetOf(const char* tz, int64_t utc = kNow) {
  WallClock clock;
  if (!ReadLocalClock(tz, "/zones", utc, &clock)) return std::nullopt;
  return clock.seconds - utc;
}

class ReadLocalClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_files = FakeFiles{};
    g_files.bytes = kTokyo;
    UseFakeFiles();
  }
  // Every open is closed, whatever the outcome.
  void TearDown() override { EXPECT_EQ(g_files.opened, g_files.closes); }

 private:
  const SavedSystemCalls saved_;
};

TEST_F(ReadLocalClockTest, ReadsTheFileOnceThroughReadsThatAreInterrupted) {
  g_files.read_interrupted = 3;
  g_files.open_interrupted = 2;
  g_files.piece = 7;  // short reads
  EXPECT_EQ(OffsetOf("Asia/Tokyo"), 9 * 3600);
  EXPECT_EQ(g_files.stats, 1);
  EXPECT_EQ(g_files.opens, 3);  // two interrupted, then the one open
  EXPECT_EQ(g_files.closes, 1);
  EXPECT_EQ(g_files.at, kTokyo.size());
}

// An open or a read interrupted every time is tried kMaxTries times, then
// the zone cannot be read: the error form, never a spin.
TEST_F(ReadLocalClockTest, CallsInterruptedEveryTimeGiveNoTime) {
  g_files.open_interrupted = INT_MAX;
  EXPECT_EQ(OffsetOf("Asia/Tokyo"), std::nullopt);
  EXPECT_EQ(g_files.opens, kMaxTries);
  SetUp();
  g_files.read_interrupted = INT_MAX;
  EXPECT_EQ(OffsetOf("Asia/Tokyo"), std::nullopt);
  EXPECT_EQ(g_files.reads, kMaxTries);
  EXPECT_EQ(g_files.closes, 1);
}

// A read that brings the size fstat gave the opened file is the last: a
// whole zone file takes one read. Where fstat tells no size (0) or one
// the file no longer has, the reads go on to the end.
TEST_F(ReadLocalClockTest, ReadingEndsAtTheOpenedFilesSizeOrAtTheEnd) {
  const off_t size = static_cast<off_t>(kTokyo.size());
  const std::pair<off_t, int> cases[] = {{-1, 1}, {0, 2}, {size + 5, 2}};
  for (const auto& [reported, reads] : cases) {
    SetUp();
    g_files.opened_size = reported;
    EXPECT_EQ(OffsetOf("Asia/Tokyo"), 9 * 3600) << reported;
    EXPECT_EQ(g_files.reads, reads) << reported;
  }
}

// A path that turns into a FIFO, a terminal or another file between its
// lookup and its opening, or whose opened file cannot be told, is closed
// unread: no time, never UTC.
TEST_F(ReadLocalClockTest, PathThatChangesBeforeItOpensIsClosedUnread) {
  struct Case {
    const char* what;
    mode_t mode;
    ino_t inode;
    dev_t device;
    int fstat_errno;
  };
  for (const Case& c : {Case{"a FIFO", S_IFIFO | 0600, 0, 0, 0},
                        Case{"a terminal", S_IFCHR | 0600, 0, 0, 0},
                        Case{"a folder", S_IFDIR | 0700, 0, 0, 0},
                        Case{"another file", 0, 99, 0, 0},
                        Case{"a file of another device", 0, 0, 5, 0},
                        Case{"a file fstat cannot tell", 0, 0, 0, EIO}}) {
    for (const char* tz : {"Asia/Tokyo", ":/zones/Asia/Tokyo"}) {
      SetUp();
      g_files.opened_mode = c.mode;
      g_files.opened_inode = c.inode;
      g_files.opened_device = c.device;
      g_files.fstat_errno = c.fstat_errno;
      EXPECT_EQ(OffsetOf(tz), std::nullopt) << c.what << " " << tz;
      EXPECT_EQ(g_files.reads, 0) << c.what;
      EXPECT_EQ(g_files.closes, 1) << c.what;
    }
  }
}

// Links at the end of the path are followed one by one, each target read
// once: the file opened is the one the last lookup saw, by its own name,
// so a link flipped to a FIFO after it was read is never followed.
TEST_F(ReadLocalClockTest, LinksAreFollowedOnceEach) {
  g_files.links = {{"/etc/localtime", "../zones/link"}, {"/etc/../zones/link", "/zones/next"},
                   {"/zones/next", "Asia/Tokyo"}};
  g_files.path = "/zones/Asia/Tokyo";
  EXPECT_EQ(OffsetOf(nullptr), 9 * 3600);
  EXPECT_EQ(g_files.opens, 1);
  SetUp();
  g_files.links = {{"/zones/fifo-link", "Asia/Tokyo"}};
  g_files.mode = S_IFIFO | 0600;
  EXPECT_EQ(OffsetOf(":/zones/fifo-link"), std::nullopt);
  EXPECT_EQ(g_files.opens, 0) << "a FIFO behind a link was opened";
  // A loop of links, and a chain longer than the system's: absolute, no
  // time; relative, a rule.
  SetUp();
  g_files.links = {{"/zones/loop", "loop"}, {"/zones/JST-9", "JST-9"}};
  EXPECT_EQ(OffsetOf(":/zones/loop"), std::nullopt);
  EXPECT_EQ(OffsetOf("JST-9"), 9 * 3600);
  EXPECT_EQ(g_files.opens, 0);
  SetUp();
  std::string name = "/zones/Asia/Tokyo";
  for (int i = 0; i < 41; ++i) {
    g_files.links.push_back({"/zones/l" + std::to_string(i), name});
    name = "/zones/l" + std::to_string(i);
  }
  EXPECT_EQ(OffsetOf((":" + name).c_str()), std::nullopt) << "41 links";
  g_files.links.erase(g_files.links.begin());  // 40 links: the system's most
  g_files.links.front().second = "/zones/Asia/Tokyo";
  EXPECT_EQ(OffsetOf((":" + name).c_str()), 9 * 3600) << "40 links";
}

// A link whose target fills the path to the byte, with no room for its
// NUL, is refused with nothing written past the path; one byte shorter
// and it is followed. The same for a target that fills readlink's buffer.
TEST_F(ReadLocalClockTest, LinkTargetsThatFillThePath) {
  const std::string folder = "/zones/";
  struct Case {
    const char* what;
    std::string target;  // and the file it names, when followed
    bool followed;
  };
  const std::string fills = std::string(PATH_MAX - folder.size(), 'x');
  const Case cases[] = {
      {"a relative target that fills the path", fills, false},
      {"one byte shorter", fills.substr(1), true},
      {"an absolute target that fills readlink's buffer", "/" + std::string(PATH_MAX - 1, 'y'),
       false},
      {"one byte shorter", "/" + std::string(PATH_MAX - 2, 'y'), true},
  };
  for (const Case& c : cases) {
    SetUp();
    g_files.links = {{folder + "link", c.target}};
    g_files.path = c.target[0] == '/' ? c.target : folder + c.target;
    EXPECT_EQ(OffsetOf(":/zones/link"), c.followed ? std::optional<int64_t>(9 * 3600) : std::nullopt)
        << c.what << " (" << c.target.size() << " bytes)";
    EXPECT_EQ(g_files.opens, c.followed ? 1 : 0) << c.what;
  }
}

// What is no regular file is never opened: a relative name then is read
// as a rule, an absolute one is a zone that cannot be read.
TEST_F(ReadLocalClockTest, WhatIsNoRegularFileIsNeverOpened) {
  for (const mode_t mode : {S_IFIFO | 0600, S_IFCHR | 0600, S_IFDIR | 0700, S_IFSOCK | 0600}) {
    SetUp();
    g_files.mode = mode;
    EXPECT_EQ(OffsetOf(":/zones/Asia/Tokyo"), std::nullopt) << mode;
    EXPECT_EQ(g_files.opens, 0) << mode;
    SetUp();
    g_files.mode = mode;
    g_files.path = "/etc/localtime";
    EXPECT_EQ(OffsetOf(nullptr), std::nullopt) << mode;
    EXPECT_EQ(g_files.opens, 0) << mode;
    SetUp();
    g_files.mode = mode;
    g_files.path = "/zones/JST-9";
    EXPECT_EQ(OffsetOf("JST-9"), 9 * 3600) << mode;
    EXPECT_EQ(g_files.opens, 0) << mode;
    SetUp();
    g_files.mode = mode;
    g_files.path = "/zones/Asia/Tokyo";
    EXPECT_EQ(OffsetOf("Asia/Tokyo"), std::nullopt) << mode;
    EXPECT_EQ(g_files.opens, 0) << mode;
  }
}

// An absolute name that finds no file is a zone that cannot be read,
// whatever the reason; only the system's own zone file (TZ unset, or
// naming /etc/localtime) is UTC where the system says no file can be. A
// relative name that finds no file, for whatever reason, is a rule.
TEST_F(ReadLocalClockTest, LookupFailures) {
  struct Case {
    int error;
    std::optional<int64_t> system_zone;
  };
  for (const Case& c : {Case{ENOENT, 0}, Case{ENOTDIR, 0}, Case{ENAMETOOLONG, std::nullopt},
                        Case{ELOOP, std::nullopt}, Case{EACCES, std::nullopt},
                        Case{EIO, std::nullopt}}) {
    SetUp();
    g_files.stat_errno = c.error;
    EXPECT_EQ(OffsetOf(":/zones/Asia/Tokyo"), std::nullopt) << strerror(c.error);
    EXPECT_EQ(OffsetOf("/zones/Asia/Tokyo"), std::nullopt) << strerror(c.error);
    g_files.path = "/etc/localtime";
    for (const char* tz : {static_cast<const char*>(nullptr), ":/etc/localtime", "/etc/localtime"}) {
      EXPECT_EQ(OffsetOf(tz), c.system_zone) << (tz ? tz : "(unset)") << ": " << strerror(c.error);
    }
    g_files.path = "/zones/JST-9";
    EXPECT_EQ(OffsetOf("JST-9"), 9 * 3600) << strerror(c.error);
    g_files.path = "/zones/Asia/Tokyo";
    EXPECT_EQ(OffsetOf("Asia/Tokyo"), std::nullopt) << strerror(c.error);
    EXPECT_EQ(g_files.opens, 0);
  }
}

// The system's zone (TZ unset, or naming /etc/localtime however written)
// is UTC only where it means UTC: where there is none at all, or where its
// link names a zone that is UTC by itself and not there (a system without
// zone files); a link to any other zone that is not there is no time.
TEST_F(ReadLocalClockTest, TheSystemZoneIsUtcOnlyWhereItSaysSo) {
  using Links = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    Links links;
    std::optional<int64_t> offset;
  };
  const Case cases[] = {
      {"no /etc/localtime at all", {}, 0},
      {"a link to Etc/UTC", {{"/etc/localtime", "/usr/share/zoneinfo/Etc/UTC"}}, 0},
      {"a relative link to UTC", {{"/etc/localtime", "../usr/share/zoneinfo/UTC"}}, 0},
      {"a link to GMT+0", {{"/etc/localtime", "/usr/share/zoneinfo/Etc/GMT+0"}}, 0},
      {"a link to a link to Etc/UTC",
       {{"/etc/localtime", "/etc/zone"}, {"/etc/zone", "/usr/share/zoneinfo/Etc/UTC"}}, 0},
      {"a link to Europe/Berlin", {{"/etc/localtime", "/usr/share/zoneinfo/Europe/Berlin"}},
       std::nullopt},
      {"a mistyped zone", {{"/etc/localtime", "/usr/share/zoneinfo/Europe/Berln"}}, std::nullopt},
      {"a link to UTC's folder", {{"/etc/localtime", "/usr/share/zoneinfo/UTC/"}}, std::nullopt},
      {"a link to Etc", {{"/etc/localtime", "/usr/share/zoneinfo/Etc"}}, std::nullopt},
      {"a link to UTCx", {{"/etc/localtime", "/usr/share/zoneinfo/UTCx"}}, std::nullopt},
      {"a link to a link to a zone not there",
       {{"/etc/localtime", "/etc/zone"}, {"/etc/zone", "/usr/share/zoneinfo/Asia/Tokio"}},
       std::nullopt},
      {"a link to a UTC link to a zone not there",
       {{"/etc/localtime", "/usr/share/zoneinfo/UTC"}, {"/usr/share/zoneinfo/UTC", "Berlin"}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    for (const char* tz : {static_cast<const char*>(nullptr), ":/etc/localtime", "/etc/localtime",
                           ":/etc//localtime", ":/etc/./localtime", "//etc/./localtime"}) {
      SetUp();
      g_files.links = c.links;
      EXPECT_EQ(OffsetOf(tz), c.offset) << c.what << ", TZ " << (tz ? tz : "unset");
      EXPECT_EQ(g_files.opens, 0);
    }
  }
  // Another name of that file is not the system's zone: no time.
  for (const char* tz : {":/etc/localtime/", ":/etc/localtimes", ":/etc/localtime/.", ":/et/localtime",
                         ":etc/localtime"}) {
    SetUp();
    EXPECT_EQ(OffsetOf(tz), std::nullopt) << tz;
  }
}

// The lookups a zone costs: the system's, most often a link, has its
// target read at once, then looked up; a name under the zone folder is
// looked up first.
TEST_F(ReadLocalClockTest, LooksUpEachNameOnce) {
  struct Case {
    const char* what;
    const char* tz;
    std::string path;
    std::vector<std::pair<std::string, std::string>> links;
    int stats, readlinks;
  };
  const Case cases[] = {
      {"the system's zone, a link", nullptr, "/zones/Asia/Tokyo",
       {{"/etc/localtime", "/zones/Asia/Tokyo"}}, 1, 1},
      {"the system's zone, a file", nullptr, "/etc/localtime", {}, 1, 1},
      {"the system's zone, not there", nullptr, "/zones/Asia/Tokyo", {}, 0, 1},
      {"a zone's file", "Asia/Tokyo", "/zones/Asia/Tokyo", {}, 1, 0},
      {"a zone's link", "Japan", "/zones/Asia/Tokyo", {{"/zones/Japan", "Asia/Tokyo"}}, 2, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    g_files.path = c.path;
    g_files.links = c.links;
    EXPECT_EQ(OffsetOf(c.tz), c.path == "/zones/Asia/Tokyo" && c.links.empty() && !c.tz
                                  ? std::optional<int64_t>(0)
                                  : std::optional<int64_t>(9 * 3600))
        << c.what;
    EXPECT_EQ(g_files.stats, c.stats) << c.what;
    EXPECT_EQ(g_files.readlinks, c.readlinks) << c.what;
  }
}

// A file that cannot be opened or read whole gives no time, never UTC.
TEST_F(ReadLocalClockTest, FileThatCannotBeReadGivesNoTime) {
  for (const int error : {EMFILE, ENFILE, EACCES, ENOMEM}) {
    SetUp();
    g_files.open_errno = error;
    EXPECT_EQ(OffsetOf("Asia/Tokyo"), std::nullopt) << strerror(error);
  }
  for (const int error : {EIO, EAGAIN, EISDIR}) {
    SetUp();
    g_files.read_errno = error;
    g_files.piece = 10;  // the error comes before the end
    EXPECT_EQ(OffsetOf("Asia/Tokyo"), std::nullopt) << strerror(error);
    EXPECT_EQ(g_files.closes, 1);
  }
  SetUp();
  g_files.bytes = kTokyo.substr(0, kTokyo.size() - 1);
  EXPECT_EQ(OffsetOf("Asia/Tokyo"), std::nullopt) << "cut short";
}

// Zone files up to 64 KiB are read whole, whatever size their lookup
// reported: one of 10 KiB (a zone with a long history) and one of
// exactly 65,536 bytes give their time; one byte more is refused.
TEST_F(ReadLocalClockTest, ReadsZoneFilesUpTo64KiB) {
  auto zone_of = [](size_t size) {
    const std::string head = test::TzifFile({.footer = ""});
    return head + "\n<" + std::string(size - head.size() - 6, 'J') + ">-9\n";
  };
  struct Case {
    std::string bytes;
    off_t reported;  // st_size at the lookup; -1: the file's own
    bool read;
  };
  const Case cases[] = {
      {zone_of(10 * 1024), -1, true},   {zone_of(65536), -1, true},
      {zone_of(65537), -1, false},      {zone_of(65536), 100, true},
      {zone_of(65537), 100, false},     {kTokyo, 65537, true},
      {zone_of(10 * 1024), 1 << 30, true},
  };
  for (const Case& c : cases) {
    SetUp();
    g_files.bytes = c.bytes;
    g_files.reported_size = c.reported;
    g_files.piece = 4096;
    EXPECT_EQ(OffsetOf("Asia/Tokyo"), c.read ? std::optional<int64_t>(9 * 3600) : std::nullopt)
        << c.bytes.size() << " bytes, " << c.reported << " reported";
  }
  EXPECT_EQ(zone_of(65537).size(), 65537u);
}

// TZ's own forms: unset is /etc/localtime, empty UTC, a rule read as one.
// A name that finds no zone file and is no rule is an error unless the
// name itself says UTC; so is a rule that goes wrong.
TEST_F(ReadLocalClockTest, TheFormsOfTz) {
  g_files.path = "/etc/localtime";
  EXPECT_EQ(OffsetOf(nullptr), 9 * 3600);
  EXPECT_EQ(OffsetOf(":/etc/localtime"), 9 * 3600);
  EXPECT_EQ(OffsetOf(""), 0);
  EXPECT_EQ(OffsetOf(":"), 0);
  EXPECT_EQ(OffsetOf("EST5EDT"), -4 * 3600);
  EXPECT_EQ(OffsetOf(":EST5EDT"), -4 * 3600);
  EXPECT_EQ(OffsetOf("::EST5EDT"), std::nullopt) << "the ':' dropped twice";
  EXPECT_EQ(OffsetOf("<+0545>-5:45"), 5 * 3600 + 45 * 60);
  EXPECT_EQ(OffsetOf("CET-1CEST,M3.5.0,M10.5.0/3"), 2 * 3600);
  for (const char* missing : {"Europe/Nowhere", "Europe/Berln", ":Europe/Berlin", "Asia/Tokyo",
                              "utc", "UTC/", "EtcUTC", "EtcxUTC", "Etc_UTC", "Etc-UTC", "Etc",
                              "Etc/", "Etc//UTC", "Etc/EST", "Etc/GMT+5", "Etc/GMT0x", "GMTx"}) {
    EXPECT_EQ(OffsetOf(missing), std::nullopt) << missing;
  }
  // "Etc" alone is read to its NUL, never past it into what follows.
  const char etc_then_utc[] = "Etc\0UTC";
  EXPECT_EQ(OffsetOf(etc_then_utc), std::nullopt);
  for (const char* utc : {"UTC", "UCT", "GMT", "Universal", "Zulu", "Greenwich", "Etc/UTC",
                          "Etc/UCT", "Etc/GMT", "Etc/Universal", "Etc/Zulu", "Etc/Greenwich",
                          "Etc/GMT0", "Etc/GMT+0", "Etc/GMT-0", "GMT0", "GMT+0", "GMT-0", "UTC0",
                          ":UTC", ":Etc/UTC"}) {
    EXPECT_EQ(OffsetOf(utc), 0) << utc;
  }
  for (const char* malformed : {"EST5EDT,M3.2.0", "EST25", "EST5:", "ABC3:60", "EST5\n"}) {
    EXPECT_EQ(OffsetOf(malformed), std::nullopt) << malformed;
  }
  EXPECT_EQ(OffsetOf(std::string(5000, 'A').c_str()), std::nullopt) << "a name too long for a path";
  const std::string long_rule = "<" + std::string(5000, 'A') + ">-9";
  EXPECT_EQ(OffsetOf(long_rule.c_str()), 9 * 3600);
  EXPECT_EQ(OffsetOf(("/" + std::string(5000, 'A')).c_str()), std::nullopt);
  EXPECT_EQ(g_files.opens, 2);  // /etc/localtime, twice
}

// A zone file of the system's, present: a name that is UTC by itself is
// read from its file like any other.
TEST_F(ReadLocalClockTest, AUtcNameWithAFileReadsTheFile) {
  g_files.path = "/zones/Etc/UTC";
  EXPECT_EQ(OffsetOf("Etc/UTC"), 9 * 3600);
  EXPECT_EQ(g_files.opens, 1);
  g_files.bytes = "not a zone file";
  EXPECT_EQ(OffsetOf("Etc/UTC"), std::nullopt);
}

// The instants read, from kEarliestUtc to kLatestUtc: outside them, no
// time (no sum could hold the wall clock there).
TEST_F(ReadLocalClockTest, InstantsOutsideTheRangeGiveNoTime) {
  struct Case {
    int64_t utc;
    bool read;
  };
  for (const Case& c : {Case{kEarliestUtc, true}, Case{kLatestUtc, true},
                        Case{kEarliestUtc - 1, false}, Case{kLatestUtc + 1, false},
                        Case{INT64_MIN, false}, Case{INT64_MAX, false}}) {
    for (const char* tz : {"JST-9", "Asia/Tokyo", "", "UTC"}) {
      SetUp();
      const std::optional<int64_t> offset = OffsetOf(tz, c.utc);
      EXPECT_EQ(offset.has_value(), c.read) << tz << " at " << c.utc;
    }
  }
  EXPECT_EQ(kLatestUtc, int64_t{1} << 62);
  EXPECT_EQ(kEarliestUtc, -(int64_t{1} << 62));
}

// The layer's real open, on a real link: O_NOFOLLOW refuses it. The lookup
// is made to see the file the link names, as if the link had been put
// there after it; the real open must still refuse the link.
std::string g_link, g_target;

TEST(ReadLocalClockRealFiles, OpenRefusesALinkPutThereAfterTheLookup) {
  const char* tmp = getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                       "/hourgate-zone-link-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  g_target = folder + "/Tokyo";
  g_link = folder + "/link";
  {
    FILE* out = fopen(g_target.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(kTokyo.data(), 1, kTokyo.size(), out);
    fclose(out);
  }
  ASSERT_EQ(symlink(g_target.c_str(), g_link.c_str()), 0);
  {
    const SavedSystemCalls saved;
    g_sys.lstat = [](const char* path, struct stat* out) {
      // The target's own status for the link's name too.
      return ::stat(path == g_link ? g_target.c_str() : path, out);
    };
    WallClock clock;
    EXPECT_TRUE(ReadLocalClock((":" + g_target).c_str(), nullptr, kNow, &clock));
    EXPECT_EQ(clock.seconds - kNow, 9 * 3600) << "the file itself";
    errno = 0;
    EXPECT_FALSE(ReadLocalClock((":" + g_link).c_str(), nullptr, kNow, &clock))
        << "opened through a link";
    const int fd = g_sys.open(g_link.c_str(), O_RDONLY | O_NOFOLLOW, 0);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, ELOOP);
    if (fd >= 0) close(fd);
  }
  unlink(g_link.c_str());
  unlink(g_target.c_str());
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace hourgate
