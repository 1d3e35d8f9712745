// The local time zone on POSIX systems: which zone TZ names, and its zone
// file read once into the program's own buffer, so that the time of day
// comes from the very bytes that were checked. The C library's own zone
// reading is never used: it would open the file again, take heap memory,
// and answer in UTC without a word when it fails or finds no zone.
#ifndef HOURGATE_PLATFORM_ZONE_POSIX_H_
#define HOURGATE_PLATFORM_ZONE_POSIX_H_

#include <cstddef>
#include <cstdint>

#include "platform/zone_rules.h"

namespace hourgate {

// The largest zone file read, the size of the buffer it is read into:
// real ones are under 4 KiB.
constexpr size_t kZoneBufferSize = 64 * 1024;

// The file that a zone name (TZ without its leading ":", null when TZ is
// unset) and TZDIR (may be null) name: /etc/localtime without TZ; a
// relative name under TZDIR, else the system's zone folder. Written into
// out with its NUL; empty when the name is empty (UTC, no file needed).
// False when the path does not fit out.
bool ZoneFilePath(const char* name, const char* tzdir, char* out, size_t size);

// The wall clock at utc in the zone of these values of TZ and TZDIR:
// - no file needed: an empty TZ (or ":") is UTC;
// - a zone file, looked up once, opened only when it is a regular file,
//   without waiting or taking a controlling terminal, read once whole
//   (at most kZoneBufferSize bytes) and checked: the clock comes from
//   those bytes;
// - a relative name that finds no regular file is read as a rule, such as
//   "EST5EDT"; one that is not even the start of a rule is UTC only when
//   the name itself says UTC (UTC, UCT, GMT, Universal, Zulu, Greenwich,
//   GMT0, GMT+0, GMT-0, each also under "Etc/");
// - with TZ unset, or naming /etc/localtime (doubled slashes and "."
//   folders or not): UTC where there is no such file at all, or where it
//   is a link to a zone that is UTC by itself (its last name one of those
//   above) and not there, as on a system without zone files; a link to
//   any other zone that is not there is no time.
// False when the zone cannot be read: any other zone that finds no file
// or no regular file (a missing or mistyped name, no zone folder); a
// file that cannot be opened or read whole, is too large, is not a whole
// zone file or is changed for another between its lookup and its
// opening; a path that cannot be looked up (a loop of links, no
// permission); a rule that starts as one and then goes wrong; an instant
// outside kEarliestUtc to kLatestUtc.
// Every system call goes through the layer's table (g_sys).
bool ReadLocalClock(const char* tz, const char* tzdir, int64_t utc, WallClock* out);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_ZONE_POSIX_H_
