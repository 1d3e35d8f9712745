// The local time zone on POSIX systems: which zone TZ names, and its zone
// file read once into the program's own buffer, so that the time of day
// comes from the very bytes that were checked. The C library's own zone
// reading is never used: it would open the file again, take heap memory,
// and answer in UTC without a word when it fails.
#ifndef HOURGATE_PLATFORM_ZONE_POSIX_H_
#define HOURGATE_PLATFORM_ZONE_POSIX_H_

#include <cstddef>
#include <cstdint>

#include "platform/zone_rules.h"

namespace hourgate {

// The file that these values of TZ and TZDIR (either may be null) name:
// /etc/localtime without TZ; a leading ":" dropped; a relative name under
// TZDIR, else the system's zone folder. Written into out with its NUL;
// empty when TZ asks for UTC by an empty value, so that no file is needed.
// False when the path does not fit out.
bool ZoneFilePath(const char* tz, const char* tzdir, char* out, size_t size);

// The wall clock at utc in the zone of these values of TZ and TZDIR:
// - no file needed: an empty TZ is UTC;
// - a zone file, looked up once, opened only when it is a regular file,
//   without waiting or taking a controlling terminal, read once whole
//   (at most kMaxZoneFileSize bytes) and checked: the clock comes from
//   those bytes;
// - a relative name that finds no regular file is read as a rule, such as
//   "EST5EDT"; a name that is not even the start of one is UTC, and so is
//   an absolute name where no file is (missing, or under something that
//   is not a folder) or that is no regular file.
// False when the zone cannot be read: a file that cannot be opened or
// read whole, is too large, is not a whole zone file or is changed for
// another between its lookup and its opening; a path that cannot be
// looked up for another reason (a loop of links, no permission); a rule
// that starts as one and then goes wrong.
// Every system call goes through the layer's table (g_sys).
bool ReadLocalClock(const char* tz, const char* tzdir, int64_t utc, WallClock* out);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_ZONE_POSIX_H_
