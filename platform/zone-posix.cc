#include "platform/zone-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hourgate {
namespace {

constexpr char kDefaultZone[] = "/etc/localtime";
constexpr char kZoneFolder[] = "/usr/share/zoneinfo";
// Every path under it fails with ENOTDIR, on every POSIX system.
constexpr char kNoZoneFolder[] = "/dev/null";

}  // namespace

std::string ZoneFilePath(const char* tz, const char* tzdir) {
  if (tz == nullptr) return kDefaultZone;
  if (*tz == ':') ++tz;
  if (*tz == '\0') return {};
  if (*tz == '/') return tz;
  std::string path = tzdir != nullptr && *tzdir != '\0' ? tzdir : kZoneFolder;
  path += '/';
  path += tz;
  return path;
}

ZoneCheck CheckZone() {
  const char* tz = getenv("TZ");
  const std::string path = ZoneFilePath(tz, getenv("TZDIR"));
  if (path.empty()) return ZoneCheck::kUtc;
  struct stat named{};
  if (stat(path.c_str(), &named) != 0) {
    // No such file: the C library reads TZ as a rule string, as it should.
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) {
      return ZoneCheck::kLocal;
    }
    return ZoneCheck::kUnreadable;
  }
  if (!S_ISREG(named.st_mode)) {
    const char* name = tz == nullptr ? nullptr : tz[0] == ':' ? tz + 1 : tz;
    if (name == nullptr || name[0] == '/') return ZoneCheck::kUtc;
    setenv("TZDIR", kNoZoneFolder, 1);
    return ZoneCheck::kLocal;
  }
  // A regular file; it must also open, or the C library would silently
  // fall back to UTC (no free descriptor, no permission). Non-blocking, so
  // a file turned FIFO since the stat cannot hold the open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return ZoneCheck::kUnreadable;
  struct stat opened{};
  const bool regular = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  close(fd);
  return regular ? ZoneCheck::kLocal : ZoneCheck::kUtc;
}

}  // namespace hourgate
