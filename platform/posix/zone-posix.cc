#include "platform/posix/zone-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/system_calls-posix.h"

namespace hourgate {

namespace {

constexpr char kDefaultZone[] = "/etc/localtime";
constexpr char kZoneFolder[] = "/usr/share/zoneinfo";

// Appends text at out[at]; false when it does not fit with a NUL. Measured
// first and copied whole: a zone's path is built on every run.
bool Put(char* out, size_t size, size_t& at, const char* text) {
  const size_t length = __builtin_strlen(text);
  if (length >= size - at) return false;
  __builtin_memcpy(out + at, text, length + 1);
  at += length;
  return true;
}

bool Equal(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b) {
    if (*a == '\0') return true;
  }
  return false;
}

// The zone names that say UTC by themselves, with or without "Etc/": UTC
// is what they mean whether or not a file of theirs is there.
bool IsUtcByName(const char* name) {
  const bool etc = name[0] == 'E' && name[1] == 't' && name[2] == 'c' && name[3] == '/';
  const char* const bare = etc ? name + 4 : name;
  static constexpr const char* kUtcNames[] = {"UTC",       "UCT",  "GMT",   "Universal", "Zulu",
                                              "Greenwich", "GMT0", "GMT+0", "GMT-0"};
  for (const char* utc : kUtcNames) {
    if (Equal(bare, utc)) return true;
  }
  return false;
}

bool Utc(int64_t utc, WallClock* out) {
  *out = WallClock{utc, false};
  return true;
}

// A relative name that found no zone file: a rule, or a name that is UTC
// by itself; anything else is a zone that is not there, never UTC.
bool ByRule(const char* name, int64_t utc, WallClock* out) {
  size_t size = 0;
  while (name[size] != '\0') ++size;
  switch (WallClockByRule(name, size, utc, out)) {
    case RuleRead::kRead:
      return true;
    case RuleRead::kNoRule:
      return IsUtcByName(name) && Utc(utc, out);
    case RuleRead::kMalformed:
      break;
  }
  return false;
}

// The whole file into buffer, by reads that an interrupting signal only
// repeats (kMaxTries times at most); false on a read error or when the
// file holds more than fits. The reading ends where a read finds the end,
// or once it holds the size that fstat gave the opened file: a whole zone
// file takes one read, not a second to find the end.
bool ReadWhole(int fd, unsigned char* buffer, size_t capacity, off_t file_size,
               size_t& size) {
  size = 0;
  for (int interrupted = 0;;) {
    if (file_size > 0 && static_cast<uint64_t>(file_size) == size) return true;
    unsigned char past_end;
    unsigned char* const into = size < capacity ? buffer + size : &past_end;
    const ssize_t n = g_sys.read(fd, into, size < capacity ? capacity - size : 1);
    if (n < 0 && errno == EINTR && ++interrupted < kMaxTries) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (size == capacity) return false;  // larger than any zone
    size += static_cast<size_t>(n);
  }
}

// The most links followed, as Linux's own lookup allows.
constexpr int kMaxLinks = 40;

// Looks path up as stat would, except that the links at its end are
// followed here, one by one, and path rewritten to each one's target: the
// file then opened is the one that a last lstat saw, by a name that no
// link can change any more (a link flipped after it was read changes
// nothing). Links within the path are the system's to follow. A path that
// is most likely a link (the system's zone) has its target read first, a
// lookup saved. On success *named is that file's lstat; else -1 and errno,
// as stat gives them, and path the name that could not be looked up. links
// counts the links followed.
int LookUp(char* path, size_t size, bool likely_a_link, struct stat* named, int& links) {
  for (links = 0;; ++links) {
    if (!likely_a_link) {
      if (g_sys.lstat(path, named) != 0) return -1;
      if (!S_ISLNK(named->st_mode)) return 0;
    }
    char target[PATH_MAX];
    const ssize_t n = links < kMaxLinks ? g_sys.readlink(path, target, sizeof target) : -1;
    if (links >= kMaxLinks) errno = ELOOP;
    if (n < 0 && likely_a_link && errno == EINVAL) {
      // Not a link after all: looked up as any other name.
      likely_a_link = false;
      --links;
      continue;
    }
    likely_a_link = false;
    if (n < 0) return -1;
    if (n == 0 || static_cast<size_t>(n) >= sizeof target) {
      errno = n == 0 ? ENOENT : ENAMETOOLONG;
      return -1;
    }
    // A relative target stands in the link's own folder.
    size_t keep = 0;
    if (target[0] != '/') {
      for (size_t i = 0; path[i] != '\0'; ++i) {
        if (path[i] == '/') keep = i + 1;
      }
    }
    if (keep + static_cast<size_t>(n) + 1 > size) {
      errno = ENAMETOOLONG;
      return -1;
    }
    for (ssize_t i = 0; i < n; ++i) path[keep + static_cast<size_t>(i)] = target[i];
    path[keep + static_cast<size_t>(n)] = '\0';
  }
}

// Whether name is /etc/localtime, written with doubled slashes or "."
// folders or not: the same file, so the same answer.
bool IsSystemZone(const char* name) {
  static constexpr const char* kFolders[] = {"etc", "localtime"};
  if (*name != '/') return false;
  for (const char* folder : kFolders) {
    for (;;) {
      while (*name == '/') ++name;
      if (name[0] != '.' || name[1] != '/') break;
      ++name;
    }
    for (; *folder != '\0'; ++folder, ++name) {
      if (*name != *folder) return false;
    }
    if (*name != '/' && *name != '\0') return false;
  }
  return *name == '\0';
}

// The last name of a path: "UTC" of "/usr/share/zoneinfo/Etc/UTC".
const char* LastName(const char* path) {
  const char* last = path;
  for (; *path != '\0'; ++path) {
    if (*path == '/') last = path + 1;
  }
  return last;
}

// Opens the regular file that was looked up as named, reads it whole and
// works the clock out from those bytes. The buffer is the program's own,
// on the stack of this call alone: it costs the data segment nothing, and
// a rule or UTC never needs the stack for it.
[[gnu::noinline]] bool ReadZoneFile(const char* path, const struct stat& named, int64_t utc,
                                    WallClock* out) {
  int fd;
  int tries = 0;
  do {
    // Not through a link: one put there since the lookup is refused.
    fd = g_sys.open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0);
  } while (fd < 0 && errno == EINTR && ++tries < kMaxTries);
  if (fd < 0) return false;
  unsigned char buffer[kZoneBufferSize];
  size_t size = 0;
  struct stat opened;  // read only once fstat has filled it
  // What was opened must be the regular file that was looked at; anything
  // swapped in since is closed unread.
  const bool read = g_sys.fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                    opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
                    ReadWhole(fd, buffer, sizeof buffer, opened.st_size, size);
  g_sys.close(fd);
  return read && WallClockByZoneFile(buffer, size, utc, out);
}

}  // namespace

bool ZoneFilePath(const char* name, const char* tzdir, char* out, size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  size_t at = 0;
  if (name == nullptr) return Put(out, size, at, kDefaultZone);
  if (*name == '\0') return true;
  if (*name == '/') return Put(out, size, at, name);
  return Put(out, size, at, tzdir != nullptr && *tzdir != '\0' ? tzdir : kZoneFolder) &&
         Put(out, size, at, "/") && Put(out, size, at, name);
}

bool ReadLocalClock(const char* tz, const char* tzdir, int64_t utc, WallClock* out) {
  if (utc < kEarliestUtc || utc > kLatestUtc) return false;
  // The leading ":" only says that a name follows: dropped here, once.
  const char* const name = tz != nullptr && *tz == ':' ? tz + 1 : tz;
  const bool relative = name != nullptr && *name != '/';
  char path[PATH_MAX];
  // A name too long for a path is no file: for a relative name, a rule.
  if (!ZoneFilePath(name, tzdir, path, sizeof path)) return relative && ByRule(name, utc, out);
  if (path[0] == '\0') return Utc(utc, out);  // TZ empty
  struct stat named {};
  const bool system_zone = name == nullptr || IsSystemZone(name);
  int links = 0;
  if (LookUp(path, sizeof path, system_zone, &named, links) != 0) {
    // A relative name that finds no file, for whatever reason (missing, a
    // folder that cannot be searched, a loop of links), is a rule.
    if (relative) return ByRule(name, utc, out);
    // The system's own zone is UTC where there is none at all, or where
    // its link names a zone that is UTC by itself and not there (a system
    // without zone files links to Etc/UTC). A link to any other zone that
    // is not there (no zone files, a mistyped name), and any other
    // absolute name that finds no file, is a zone that cannot be read.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    return system_zone && missing && (links == 0 || IsUtcByName(LastName(path))) && Utc(utc, out);
  }
  // A FIFO, a terminal or a device is never opened: it could make the run
  // wait, eat the caller's input, or do what opening that device does.
  if (!S_ISREG(named.st_mode)) return relative && ByRule(name, utc, out);
  return ReadZoneFile(path, named, utc, out);
}

}  // namespace hourgate
