#include "platform/posix/zone-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>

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

// The TZif header: "TZif", a version byte, 15 unused, six 32-bit counts.
constexpr size_t kHeaderSize = 44;

struct Counts {
  int64_t isut, isstd, leap, time, type, chars;
};

bool ReadHeader(int64_t offset, ReadAt read_at, void* context, unsigned char& version,
                Counts& counts) {
  unsigned char h[kHeaderSize];
  if (!read_at(context, offset, h, sizeof h)) return false;
  if (h[0] != 'T' || h[1] != 'Z' || h[2] != 'i' || h[3] != 'f') return false;
  version = h[4];
  if (version != 0 && (version < '2' || version > '4')) return false;
  int64_t n[6];
  for (int i = 0; i < 6; ++i) {
    const unsigned char* b = h + 20 + 4 * i;
    n[i] = int64_t{b[0]} << 24 | int64_t{b[1]} << 16 | int64_t{b[2]} << 8 | b[3];
  }
  counts = {n[0], n[1], n[2], n[3], n[4], n[5]};
  return counts.type >= 1 && counts.chars >= 1 &&
         (counts.isut == 0 || counts.isut == counts.type) &&
         (counts.isstd == 0 || counts.isstd == counts.type);
}

// The length of a data block of these counts, with times of time_size bytes.
int64_t DataSize(const Counts& c, int time_size) {
  return c.time * time_size + c.time + c.type * 6 + c.chars + c.leap * (time_size + 4) +
         c.isstd + c.isut;
}

bool ReadFromFd(void* context, int64_t offset, unsigned char* out, size_t size) {
  const int fd = *static_cast<int*>(context);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, out + done, size - done, static_cast<off_t>(offset) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // an error (EIO), or the file ends early
    done += static_cast<size_t>(n);
  }
  return true;
}

bool IsRelative(const char* tz) {
  if (tz == nullptr) return false;  // /etc/localtime
  if (*tz == ':') ++tz;
  return *tz != '/';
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

bool IsWholeZoneFile(int64_t file_size, ReadAt read_at, void* context) {
  if (file_size < static_cast<int64_t>(kHeaderSize) || file_size > kMaxZoneFileSize) {
    return false;
  }
  unsigned char version = 0;
  Counts counts{};
  if (!ReadHeader(0, read_at, context, version, counts)) return false;
  const int64_t first_end = static_cast<int64_t>(kHeaderSize) + DataSize(counts, 4);
  if (version == 0) return first_end == file_size;
  // Version 2 and later: a second header and block with 64-bit times, then
  // a footer, a newline, a rule string and a newline, at the very end.
  unsigned char second_version = 0;
  if (first_end + static_cast<int64_t>(kHeaderSize) > file_size ||
      !ReadHeader(first_end, read_at, context, second_version, counts)) {
    return false;
  }
  const int64_t footer = first_end + static_cast<int64_t>(kHeaderSize) + DataSize(counts, 8);
  const int64_t footer_size = file_size - footer;
  unsigned char text[512];
  if (footer_size < 2 || footer_size > static_cast<int64_t>(sizeof text)) return false;
  if (!read_at(context, footer, text, static_cast<size_t>(footer_size))) return false;
  if (text[0] != '\n' || text[footer_size - 1] != '\n') return false;
  for (int64_t i = 1; i + 1 < footer_size; ++i) {
    if (text[i] == '\n') return false;
  }
  return true;
}

ZoneCheck CheckZone(const char* tz, const char* tzdir, int* fd) {
  *fd = -1;
  const bool relative = IsRelative(tz);
  char path[PATH_MAX];
  // A name too long for a path is no file: for a relative name, a rule.
  if (!ZoneFilePath(tz, tzdir, path, sizeof path)) {
    return relative ? ZoneCheck::kRule : ZoneCheck::kUtc;
  }
  if (path[0] == '\0') return ZoneCheck::kUtc;
  // One lookup of the path: opened without waiting (a FIFO opens at once,
  // a terminal does not become the controlling one) and without following
  // a final link to a device; then looked at through the descriptor.
  struct stat named{};
  if (stat(path, &named) != 0) {
    // A relative name that finds no file, for whatever reason (missing,
    // a folder that cannot be searched, a loop of links), is a rule.
    if (relative) return ZoneCheck::kRule;
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return ZoneCheck::kUtc;
    return ZoneCheck::kUnreadable;
  }
  if (!S_ISREG(named.st_mode)) return relative ? ZoneCheck::kRule : ZoneCheck::kUtc;
  const int opened = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (opened < 0) return ZoneCheck::kUnreadable;
  struct stat file{};
  if (fstat(opened, &file) != 0 || !S_ISREG(file.st_mode)) {
    // Swapped for something else since the look: never read.
    close(opened);
    return relative ? ZoneCheck::kRule : ZoneCheck::kUtc;
  }
  int context = opened;
  if (!IsWholeZoneFile(file.st_size, &ReadFromFd, &context)) {
    close(opened);
    return ZoneCheck::kUnreadable;
  }
  *fd = opened;
  return ZoneCheck::kFile;
}

namespace {

// Puts the entry (a "TZ=..." that lives as long as the process) in place
// of every TZ entry of the environment, without setenv's copy of the
// whole environment on the heap: a list of pointers of the program's own.
void PutZoneEntry(char* entry) {
  static char* variables[4096];
  constexpr size_t kRoom = sizeof variables / sizeof variables[0] - 2;
  size_t n = 0;
  bool put = false;
  for (char** v = environ; v != nullptr && *v != nullptr; ++v) {
    const char* e = *v;
    if (e[0] == 'T' && e[1] == 'Z' && e[2] == '=') {
      if (!put) variables[n++] = entry;
      put = true;
      continue;
    }
    if (n == kRoom) {  // an environment this large takes the long way
      setenv("TZ", entry + 3, 1);
      return;
    }
    variables[n++] = *v;
  }
  if (!put) variables[n++] = entry;
  variables[n] = nullptr;
  environ = variables;
}

}  // namespace

bool ReadZoneFile(int fd) {
  // Kept open for the C library, which reopens it by this name.
  static char entry[64];
  for (const char* folder : {"/proc/self/fd/", "/dev/fd/"}) {
    char* const name = entry + 3;  // after "TZ="
    entry[0] = 'T';
    entry[1] = 'Z';
    entry[2] = '=';
    size_t at = 0;
    name[at++] = ':';
    char digits[16];
    size_t d = 0;
    for (unsigned v = static_cast<unsigned>(fd);; v /= 10) {
      digits[d++] = static_cast<char>('0' + v % 10);
      if (v < 10) break;
    }
    for (const char* c = folder; *c != '\0'; ++c) name[at++] = *c;
    while (d > 0) name[at++] = digits[--d];
    name[at] = '\0';
    struct stat through{}, direct{};
    // The name must lead to the very file that was checked.
    if (stat(name + 1, &through) == 0 && fstat(fd, &direct) == 0 &&
        through.st_dev == direct.st_dev && through.st_ino == direct.st_ino) {
      PutZoneEntry(entry);
      return true;
    }
  }
  return false;
}

void ReadZoneAsRule() { setenv("TZDIR", kNoZoneFolder, 1); }



}  // namespace hourgate
