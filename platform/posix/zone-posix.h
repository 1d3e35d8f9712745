// The time zone, looked at before the C library loads it: the library
// opens and reads whatever file TZ names, so a FIFO, a terminal or standard
// input would make it wait or eat the caller's input, and a file it cannot
// read whole makes it answer in UTC without a word.
#ifndef HOURGATE_PLATFORM_ZONE_POSIX_H_
#define HOURGATE_PLATFORM_ZONE_POSIX_H_

#include <cstddef>
#include <cstdint>

namespace hourgate {

// The file the C library reads for these values of TZ and TZDIR (either
// may be null): /etc/localtime without TZ; a leading ":" dropped; a
// relative name under TZDIR, else the system's zone folder. Written into
// out with its NUL; empty when TZ asks for UTC by an empty value, so that
// no file is needed. False when the path does not fit out.
bool ZoneFilePath(const char* tz, const char* tzdir, char* out, size_t size);

// The largest zone file taken: real ones are under 100 KiB.
constexpr int64_t kMaxZoneFileSize = 1 << 20;

// Whether a file of file_size bytes, read through read_at, is a whole TZif
// zone file (RFC 8536): the magic and version, counts that agree with one
// another, and data blocks, a second header and a footer (version 2 and
// later) that end exactly at the file's end. Only the headers and the
// footer are read, never the whole file.
using ReadAt = bool (*)(void* context, int64_t offset, unsigned char* out, size_t size);
bool IsWholeZoneFile(int64_t file_size, ReadAt read_at, void* context);

enum class ZoneCheck {
  kFile,        // a whole zone file, open: the C library reads it (ReadZoneFile)
  kUtc,         // no zone file: the C library's answer is UTC
  kRule,        // a relative name that is no file: the C library must
                // read TZ as a rule string, such as "EST5EDT", without
                // opening what the name finds (ReadZoneAsRule)
  kUnreadable,  // the zone exists but cannot be read whole: no local time
};

// Looks up the zone file of these values of TZ and TZDIR once, opens it
// without waiting and checks it through that descriptor; changes nothing.
// With kFile, *fd is the open file.
ZoneCheck CheckZone(const char* tz, const char* tzdir, int* fd);

// Has the C library read the zone from the open file, through the
// process's own name for it (/proc/self/fd/N, else /dev/fd/N), never by a
// second lookup of the caller's path. Where neither name exists, the C
// library looks the path up again (false).
bool ReadZoneFile(int fd);

// Has the C library read TZ as a rule: it then looks the name up where no
// file can be (TZDIR is set to such a folder for this process).
void ReadZoneAsRule();

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_ZONE_POSIX_H_
