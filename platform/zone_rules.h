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
  kNoRule,    // not a name followed by an offset: no rule at all ("UTC",
              // "Europe/Berlin")
  kMalformed, // a name and the start of an offset, then something no rule
              // has: an offset out of range or cut short ("EST25",
              // "EST5:"), or anything wrong after it
};

// The instants read, in seconds since the epoch: within 2^62 seconds of
// it (about 146 billion years each way). Every sum below stays inside
// int64_t over all of this range; an instant outside it is the caller's
// to refuse, and no function here may be called with one.
constexpr int64_t kEarliestUtc = -(int64_t{1} << 62);
constexpr int64_t kLatestUtc = int64_t{1} << 62;

// The wall clock at utc under the rule text (size bytes, no NUL needed):
// std offset [dst [offset] [,start[/time],end[/time]]], names plain or in
// <...>, offsets up to 24 hours, dates as Jn, n or Mm.w.d, times of day
// signed and up to 167 hours. A rule with a daylight name and no dates
// changes on the United States' dates (M3.2.0,M11.1.0). In force is the
// latest year's change at or before utc (with times past 24 hours the
// changes of two years may meet or interleave: the later year's decide),
// of a year's two the later, the change into daylight time where both
// fall at one instant. A year whose daylight period lasts a year or
// longer has no change; a rule whose every year is such is daylight time
// all the time.
RuleRead WallClockByRule(const char* text, size_t size, int64_t utc, WallClock* out);

// The wall clock at utc under the zone file held in bytes; false when the
// bytes are not one whole, consistent TZif file of version 1 to 4 (its
// counts agree with its length to the byte, every index points inside,
// times ascend, and a version 2 or later footer holds a rule or nothing).
// Any size is read; how large a file is taken in is its reader's limit.
bool WallClockByZoneFile(const unsigned char* bytes, size_t size, int64_t utc, WallClock* out);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_ZONE_RULES_H_
