// The local time of an instant, worked out from a zone's own bytes: a TZif
// zone file (RFC 8536: its transitions, time types, leap seconds and the
// footer's rule for the times after the last transition) or a rule string
// as TZ holds one ("CET-1CEST,M3.5.0,M10.5.0/3"). Pure: no system call, no
// heap, nothing kept between calls, so every C library gets the same
// answer from the same bytes.
#ifndef HOURGATE_PLATFORM_ZONE_RULES_H_
#define HOURGATE_PLATFORM_ZONE_RULES_H_

#include <cstddef>
#include <cstdint>

namespace hourgate {

// The wall clock at an instant.
struct WallClock {
  // Seconds since 1970-01-01 00:00 of the local calendar, every day of
  // 86400 seconds (a leap second already taken out).
  int64_t seconds = 0;
  // The instant is an inserted leap second: the clock shows second 60 of
  // the minute before the one that seconds names.
  bool leap_second = false;
};

enum class RuleRead {
  kRead,      // a whole rule; the wall clock is set
  kNoRule,    // not even a name and an offset: no rule at all
  kMalformed, // a name and an offset, then something no rule has
};

// The wall clock at utc (seconds since the epoch) under the rule text
// (size bytes, no NUL needed): std offset [dst [offset] [,start[/time],
// end[/time]]], names plain or in <...>, dates as Jn, n or Mm.w.d, times
// of day signed and up to 167 hours. A rule with a daylight name and no
// dates changes on the United States' dates (M3.2.0,M11.1.0).
RuleRead WallClockByRule(const char* text, size_t size, int64_t utc, WallClock* out);

// The largest zone file read: real ones are under 4 KiB.
constexpr size_t kMaxZoneFileSize = 64 * 1024;

// The wall clock at utc under the zone file held in bytes; false when the
// bytes are not one whole, consistent TZif file of version 1 to 4 (its
// counts agree with its length to the byte, every index points inside,
// times ascend, and a version 2 or later footer holds a rule or nothing).
bool WallClockByZoneFile(const unsigned char* bytes, size_t size, int64_t utc, WallClock* out);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_ZONE_RULES_H_
