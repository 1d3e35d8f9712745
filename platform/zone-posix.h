// The time zone, looked at before the C library loads it: the library
// opens and reads whatever file TZ names, so a FIFO, a terminal or standard
// input would make it wait or eat the caller's input.
#ifndef HOURGATE_PLATFORM_ZONE_POSIX_H_
#define HOURGATE_PLATFORM_ZONE_POSIX_H_

#include <cstddef>

namespace hourgate {

// The file the C library reads for these values of TZ and TZDIR (either
// may be null): /etc/localtime without TZ; a leading ":" dropped; a
// relative name under TZDIR, else the system's zone folder. Written into
// out with its NUL; empty when TZ asks for UTC by an empty value, so that
// no file is needed. False when the path does not fit out.
bool ZoneFilePath(const char* tz, const char* tzdir, char* out, size_t size);

enum class ZoneCheck {
  kLocal,       // let the C library read the zone
  kUtc,         // no readable zone: the C library's answer is UTC
  kRule,        // a relative name that is no file: the C library must
                // read TZ as a rule string, such as "EST5EDT", without
                // opening what the name finds (ReadZoneAsRule)
  kUnreadable,  // the zone exists but cannot be read: no local time
};

// Looks at the zone file of these values of TZ and TZDIR, and changes
// nothing. A name that is no regular file counts as an unreadable zone,
// which the C library takes as a rule string or, failing that, as UTC.
ZoneCheck CheckZone(const char* tz, const char* tzdir);

// Has the C library read TZ as a rule: it then looks the name up where no
// file can be (TZDIR is set to such a folder for this process).
void ReadZoneAsRule();

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_ZONE_POSIX_H_
