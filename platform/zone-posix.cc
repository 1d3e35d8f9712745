#include "platform/zone-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hourgate {
namespace {

constexpr char kDefaultZone[] = "/etc/localtime";
constexpr char kZoneFolder[] = "/usr/share/zoneinfo";
// Every path under it fails with ENOTDIR, on every POSIX system.
constexpr char kNoZoneFolder[] = "/dev/null";

// Appends text at out[at]; false when it does not fit with a NUL.
bool Put(char* out, size_t size, size_t& at, const char* text) {
  for (; *text != '\0'; ++text) {
    if (at + 1 >= size) return false;
    out[at++] = *text;
  }
  out[at] = '\0';
  return true;
}

}  // namespace

bool ZoneFilePath(const char* tz, const char* tzdir, char* out, size_t size) {
  if (size == 0) return false;
  out[0] = '\0';
  size_t at = 0;
  if (tz == nullptr) return Put(out, size, at, kDefaultZone);
  if (*tz == ':') ++tz;
  if (*tz == '\0') return true;
  if (*tz == '/') return Put(out, size, at, tz);
  return Put(out, size, at, tzdir != nullptr && *tzdir != '\0' ? tzdir : kZoneFolder) &&
         Put(out, size, at, "/") && Put(out, size, at, tz);
}

ZoneCheck CheckZone(const char* tz, const char* tzdir) {
  char path[PATH_MAX];
  // Too long a name is no file the C library can open: it reads TZ as a
  // rule, as stat's ENAMETOOLONG would have it.
  if (!ZoneFilePath(tz, tzdir, path, sizeof path)) return ZoneCheck::kLocal;
  if (path[0] == '\0') return ZoneCheck::kUtc;
  struct stat named{};
  if (stat(path, &named) != 0) {
    // No such file: the C library reads TZ as a rule string, as it should.
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) {
      return ZoneCheck::kLocal;
    }
    return ZoneCheck::kUnreadable;
  }
  if (!S_ISREG(named.st_mode)) {
    const char* name = tz == nullptr ? nullptr : tz[0] == ':' ? tz + 1 : tz;
    if (name == nullptr || name[0] == '/') return ZoneCheck::kUtc;
    return ZoneCheck::kRule;
  }
  // A regular file; it must also open, or the C library would silently
  // fall back to UTC (no free descriptor, no permission). Non-blocking, so
  // a file turned FIFO since the stat cannot hold the open.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return ZoneCheck::kUnreadable;
  struct stat opened{};
  const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  close(fd);
  return regular ? ZoneCheck::kLocal : ZoneCheck::kUtc;
}

void ReadZoneAsRule() { setenv("TZDIR", kNoZoneFolder, 1); }

}  // namespace hourgate
