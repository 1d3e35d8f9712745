#include "platform/zone_rules.h"

#include <algorithm>

namespace hourgate {
namespace {

constexpr int64_t kDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const int64_t of_era = year - era * 400;
  const int64_t of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  return era * 146097 + of_era * 365 + of_era / 4 - of_era / 100 + of_year - 719468;
}

int64_t YearOfDay(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t of_era = z - era * 146097;
  const int64_t year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
  const int64_t of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * of_year + 2) / 153;  // 0 is March
  return year_of_era + era * 400 + (shifted_month >= 10);
}

bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// 0 is Sunday; 1970-01-01 was a Thursday.
int64_t WeekdayOf(int64_t days) { return (days % 7 + 7 + 4) % 7; }

// The bytes of a rule as they are read.
struct Cursor {
  const char* at;
  const char* end;
  char Peek() const { return at == end ? '\0' : *at; }
  bool Take(char c) {
    if (at == end || *at != c) return false;
    ++at;
    return true;
  }
};

// A zone name: three or more letters, or three or more letters, digits,
// "+" and "-" between "<" and ">".
bool ReadName(Cursor& c) {
  const bool quoted = c.Take('<');
  const char* const start = c.at;
  const char* at = start;
  while (at != c.end && (IsAlpha(*at) || (quoted && (IsDigit(*at) || *at == '+' || *at == '-')))) {
    ++at;
  }
  c.at = at;
  const bool long_enough = at - start >= 3;
  return quoted ? long_enough && c.Take('>') : long_enough;
}

// Past the range of every field: a value this large stays this large.
constexpr int64_t kPastEveryField = 1000;

// No digit at all: below the range of every field.
constexpr int64_t kNoDigits = -1;

// A number of one or more digits, in every field alike: leading zeros
// count for nothing ("0005" is 5), and the field's range alone limits it.
// Returned rather than stored, so that it is worked out in a register.
int64_t ReadNumber(Cursor& c) {
  const char* at = c.at;
  // Each byte loaded once: below '0' wraps round past 9.
  unsigned digit = 0;
  if (at == c.end || (digit = static_cast<unsigned char>(*at) - unsigned{'0'}) > 9) {
    return kNoDigits;
  }
  int64_t value = digit;
  while (++at != c.end && (digit = static_cast<unsigned char>(*at) - unsigned{'0'}) <= 9) {
    value = value * 10 + digit;
    if (value > kPastEveryField) value = kPastEveryField;
  }
  c.at = at;
  return value;
}

// [+|-]hh[:mm[:ss]] with the hours at most most_hours; in seconds.
bool ReadClock(Cursor& c, int64_t most_hours, int64_t& seconds) {
  const bool negative = c.Take('-');
  if (!negative) c.Take('+');
  int64_t minutes = 0, secs = 0;
  const int64_t hours = ReadNumber(c);
  if (hours < 0 || hours > most_hours) return false;
  if (c.Take(':')) {
    minutes = ReadNumber(c);
    if (minutes < 0 || minutes > 59) return false;
    if (c.Take(':')) {
      secs = ReadNumber(c);
      if (secs < 0 || secs > 59) return false;
    }
  }
  seconds = hours * 3600 + minutes * 60 + secs;
  if (negative) seconds = -seconds;
  return true;
}

// A day of change: Jn (1 to 365, February 29 never counted), n (0 to 365,
// counting it) or Mm.w.d (day d of week w of month m, week 5 the last),
// then the local time of day of the change, 02:00 unless given.
struct ChangeDate {
  char kind = 'M';
  int64_t month = 0, week = 0, day = 0;  // day: of the year, or of the week
  int64_t time = 7200;
};

bool ReadDate(Cursor& c, ChangeDate& date) {
  const char first = c.Peek();  // the kind, looked at once
  if (first == 'M') {
    ++c.at;
    date.kind = 'M';
    date.month = ReadNumber(c);
    if (date.month < 1 || date.month > 12 || !c.Take('.')) return false;
    date.week = ReadNumber(c);
    if (date.week < 1 || date.week > 5 || !c.Take('.')) return false;
    date.day = ReadNumber(c);
    if (date.day < 0 || date.day > 6) return false;
  } else if (first == 'J') {
    ++c.at;
    date.kind = 'J';
    date.day = ReadNumber(c);
    if (date.day < 1 || date.day > 365) return false;
  } else if (IsDigit(first)) {
    date.kind = 'n';
    date.day = ReadNumber(c);
    if (date.day < 0 || date.day > 365) return false;
  } else {
    return false;
  }
  // Signed and past 24 hours, as zone files' rules may be.
  return !c.Take('/') || ReadClock(c, 167, date.time);
}

// The day (since the epoch) on which a change falls in a year.
int64_t DayOfChange(int64_t year, const ChangeDate& date) {
  const int64_t january_1 = DaysFromCivil(year, 1, 1);
  if (date.kind == 'n') return january_1 + date.day;
  if (date.kind == 'J') return january_1 + date.day - 1 + (IsLeapYear(year) && date.day >= 60);
  const int m = static_cast<int>(date.month);
  const int64_t first = DaysFromCivil(year, m, 1);
  const int64_t length = DaysFromCivil(year + (m == 12), m == 12 ? 1 : m + 1, 1) - first;
  int64_t day = first + (date.day - WeekdayOf(first) + 7) % 7 + 7 * (date.week - 1);
  while (day >= first + length) day -= 7;
  return day;
}

// A rule: offsets east of UTC in seconds, and the daylight dates.
struct Rule {
  int64_t standard = 0;
  int64_t daylight = 0;
  bool has_daylight = false;
  ChangeDate start, end;  // into daylight time, back to standard time
};

RuleRead ParseRule(const char* text, size_t size, Rule& rule) {
  Cursor c{text, text + size};
  int64_t west = 0;
  // TZ's offsets count west of UTC, hours 0 to 24.
  if (!ReadName(c)) return RuleRead::kNoRule;
  const char first = c.Peek();
  if (first != '+' && first != '-' && !IsDigit(first)) return RuleRead::kNoRule;
  // From here on it is a rule: an offset out of range or cut short is a
  // malformed one, never none.
  if (!ReadClock(c, 24, west)) return RuleRead::kMalformed;
  rule = Rule{};
  rule.standard = -west;
  if (c.at == c.end) return RuleRead::kRead;
  if (!ReadName(c)) return RuleRead::kMalformed;
  rule.has_daylight = true;
  rule.daylight = rule.standard + 3600;
  const char next = c.Peek();
  if (next == '+' || next == '-' || IsDigit(next)) {
    if (!ReadClock(c, 24, west)) return RuleRead::kMalformed;
    rule.daylight = -west;
  }
  if (c.at == c.end) {
    // No dates: the United States' since 2007, as most systems default.
    rule.start = ChangeDate{'M', 3, 2, 0, 7200};
    rule.end = ChangeDate{'M', 11, 1, 0, 7200};
    return RuleRead::kRead;
  }
  if (!c.Take(',') || !ReadDate(c, rule.start) || !c.Take(',') || !ReadDate(c, rule.end) ||
      c.at != c.end) {
    return RuleRead::kMalformed;
  }
  return RuleRead::kRead;
}

// The offset of the rule at utc. Each year has its two changes, except a
// year whose daylight period lasts a year or longer, which has none. In
// force is the latest year's change at or before utc, and of a year's two
// the later, the change into daylight time where both fall at one
// instant: where the changes of two years meet or interleave, the later
// year's decide. With no change in any year, daylight time all the time.
// A year's change falls, in UTC, within 8 days of that year (its day from
// January 1 to January 1 of the next year, its time of day within 167
// hours either way, its offset within 26 hours): for an instant of year y
// the changes of y + 2 and later are all after it. The calendar repeats
// every 400 years: 400 years back, a year with changes has come if any
// year has them.
int64_t OffsetByRule(const Rule& rule, int64_t utc) {
  if (!rule.has_daylight) return rule.standard;
  const int64_t year = YearOfDay(FloorDiv(utc, kDay));
  for (int64_t y = year + 1; y >= year - 400; --y) {
    const int64_t start = DayOfChange(y, rule.start) * kDay + rule.start.time - rule.standard;
    const int64_t end = DayOfChange(y, rule.end) * kDay + rule.end.time - rule.daylight;
    const int64_t length = (IsLeapYear(y) ? 366 : 365) * kDay;
    if (end - start >= length) continue;  // a year or more of daylight time
    const bool start_is_later = end <= start;
    if ((start_is_later ? start : end) <= utc) return start_is_later ? rule.daylight : rule.standard;
    if ((start_is_later ? end : start) <= utc) return start_is_later ? rule.standard : rule.daylight;
  }
  return rule.daylight;
}

// TZif: "TZif", a version byte, 15 unused, six big-endian 32-bit counts.
constexpr size_t kHeaderSize = 44;

int64_t Signed32(const unsigned char* b) {
  const uint32_t u = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  return static_cast<int32_t>(u);
}

// Written out byte by byte, as Signed32 is, so that the compiler makes
// each one load (and a byte swap where the machine is little-endian).
int64_t Signed64(const unsigned char* b) {
  const uint64_t u = uint64_t{b[0]} << 56 | uint64_t{b[1]} << 48 | uint64_t{b[2]} << 40 |
                     uint64_t{b[3]} << 32 | uint64_t{b[4]} << 24 | uint64_t{b[5]} << 16 |
                     uint64_t{b[6]} << 8 | b[7];
  return static_cast<int64_t>(u);
}

struct Header {
  unsigned char version = 0;
  uint64_t isut = 0, isstd = 0, leap = 0, time = 0, type = 0, chars = 0;
};

// Inlined at both its calls, so that the counts stay in registers.
[[gnu::always_inline]] inline bool ReadHeader(const unsigned char* bytes, size_t size,
                                              uint64_t offset, Header& h) {
  if (offset > size || size - offset < kHeaderSize) return false;
  const unsigned char* b = bytes + offset;
  if (b[0] != 'T' || b[1] != 'Z' || b[2] != 'i' || b[3] != 'f') return false;
  h.version = b[4];
  if (h.version != 0 && (h.version < '2' || h.version > '4')) return false;
  h.isut = static_cast<uint32_t>(Signed32(b + 20));
  h.isstd = static_cast<uint32_t>(Signed32(b + 24));
  h.leap = static_cast<uint32_t>(Signed32(b + 28));
  h.time = static_cast<uint32_t>(Signed32(b + 32));
  h.type = static_cast<uint32_t>(Signed32(b + 36));
  h.chars = static_cast<uint32_t>(Signed32(b + 40));
  // No abbreviation characters leave every type's index outside: the
  // check of the types refuses that.
  return h.type >= 1 && (h.isut == 0 || h.isut == h.type) &&
         (h.isstd == 0 || h.isstd == h.type);
}

// The length of a data block: the transition times and their types, the
// types (6 bytes each), the abbreviations, the leap records (a time and a
// 4-byte correction), the standard and UT indicators.
uint64_t BlockSize(const Header& h, uint64_t time_size) {
  return h.time * time_size + h.time + h.type * 6 + h.chars + h.leap * (time_size + 4) +
         h.isstd + h.isut;
}

struct Block {
  const unsigned char* data;
  Header header;
  uint64_t time_size;
  int64_t TimeAt(const unsigned char* b) const {
    return time_size == 4 ? Signed32(b) : Signed64(b);
  }
  const unsigned char* Times() const { return data; }
  const unsigned char* TypeIndexes() const { return data + header.time * time_size; }
  const unsigned char* Types() const { return TypeIndexes() + header.time; }
  const unsigned char* Leaps() const { return Types() + header.type * 6 + header.chars; }
  const unsigned char* Indicators() const { return Leaps() + header.leap * (time_size + 4); }
  int64_t Transition(uint64_t i) const { return TimeAt(Times() + i * time_size); }
  int64_t LeapTime(uint64_t i) const { return TimeAt(Leaps() + i * (time_size + 4)); }
  int64_t LeapCorrection(uint64_t i) const {
    return Signed32(Leaps() + i * (time_size + 4) + time_size);
  }
  int64_t Offset(uint64_t type) const { return Signed32(Types() + type * 6); }
};

// Whether each of the count times is later than the one before. A zone's
// history is its longest table (some 240 times), read on every run: eight
// at a time, unrolled so that each is loaded once and costs one compare
// and branch, then the rest one by one.
template <int64_t (*kTimeAt)(const unsigned char*), size_t kTimeSize>
bool Ascending(const unsigned char* times, uint64_t count) {
  if (count == 0) return true;
  int64_t previous = kTimeAt(times);
  uint64_t i = 1;
  for (; i + 8 <= count; i += 8) {
    const unsigned char* const at = times + i * kTimeSize;
#pragma GCC unroll 8
    for (size_t k = 0; k < 8; ++k) {
      const int64_t time = kTimeAt(at + k * kTimeSize);
      if (time <= previous) return false;
      previous = time;
    }
  }
  for (; i < count; ++i) {
    const int64_t time = kTimeAt(times + i * kTimeSize);
    if (time <= previous) return false;
    previous = time;
  }
  return true;
}

// Every index points inside, times ascend, flags are 0 or 1, and each
// leap correction is one second from the one before (version 4 may start
// its table anywhere and repeat the last correction, its expiry).
bool IsConsistent(const Block& b) {
  const Header& h = b.header;
  // The highest index, over all of them: a loop with no exit, which the
  // compiler reads many bytes at a time.
  unsigned char highest = 0;
  for (uint64_t i = 0; i < h.time; ++i) highest = std::max(highest, b.TypeIndexes()[i]);
  if (highest >= h.type) return false;  // there is at least one type
  const bool ascending = b.time_size == 8 ? Ascending<Signed64, 8>(b.Times(), h.time)
                                          : Ascending<Signed32, 4>(b.Times(), h.time);
  if (!ascending) return false;
  for (uint64_t t = 0; t < h.type; ++t) {
    const unsigned char* type = b.Types() + t * 6;
    if (b.Offset(t) == INT32_MIN || type[4] > 1 || type[5] >= h.chars) return false;
  }
  for (uint64_t i = 0; i < h.leap; ++i) {
    const int64_t step = b.LeapCorrection(i) - (i == 0 ? 0 : b.LeapCorrection(i - 1));
    const bool version_4 = h.version >= '4';
    const bool allowed = step == 1 || step == -1 || (version_4 && i == 0) ||
                         (version_4 && i > 0 && i + 1 == h.leap && step == 0);
    if (!allowed) return false;
    if (i > 0 && b.LeapTime(i) <= b.LeapTime(i - 1)) return false;
  }
  // Each indicator 0 or 1: together they set no bit but the lowest.
  const uint64_t indicator_count = h.isstd + h.isut;
  if (indicator_count == 0) return true;
  const unsigned char* const indicator = b.Indicators();
  unsigned char indicators = 0;
  for (uint64_t i = 0; i < indicator_count; ++i) indicators |= indicator[i];
  return indicators <= 1;
}

// The leap seconds at utc: the correction in force, and whether utc is an
// inserted one.
void ApplyLeapSeconds(const Block& b, int64_t utc, WallClock& clock) {
  for (uint64_t i = b.header.leap; i-- > 0;) {
    if (b.LeapTime(i) > utc) continue;
    const int64_t correction = b.LeapCorrection(i);
    clock.seconds -= correction;
    clock.leap_second =
        b.LeapTime(i) == utc && correction > (i == 0 ? 0 : b.LeapCorrection(i - 1));
    return;
  }
}

}  // namespace

RuleRead WallClockByRule(const char* text, size_t size, int64_t utc, WallClock* out) {
  Rule rule;
  const RuleRead read = ParseRule(text, size, rule);
  if (read == RuleRead::kRead) *out = WallClock{utc + OffsetByRule(rule, utc), false};
  return read;
}

bool WallClockByZoneFile(const unsigned char* bytes, size_t size, int64_t utc, WallClock* out) {
  Header first;
  if (!ReadHeader(bytes, size, 0, first)) return false;
  // Past the end, version 1 is refused by its length and the others by
  // their second header.
  const uint64_t first_end = kHeaderSize + BlockSize(first, 4);
  Block block{bytes + kHeaderSize, first, 4};
  const char* footer = nullptr;
  size_t footer_size = 0;
  if (first.version == 0) {
    if (first_end != size) return false;
  } else {
    // Version 2 and later: a second header and block with 64-bit times,
    // then "\n", a rule or nothing, "\n", at the very end.
    Header second;
    if (!ReadHeader(bytes, size, first_end, second) || second.version == 0) return false;
    const uint64_t second_end = first_end + kHeaderSize + BlockSize(second, 8);
    if (second_end > size || size - second_end < 2) return false;
    block = Block{bytes + first_end + kHeaderSize, second, 8};
    footer = reinterpret_cast<const char*>(bytes + second_end + 1);
    footer_size = static_cast<size_t>(size - second_end - 2);  // under size, checked above
    // A newline within is refused by the rule, which holds none.
    if (footer[-1] != '\n' || footer[footer_size] != '\n') return false;
  }
  if (!IsConsistent(block)) return false;
  Rule rule;
  if (footer_size > 0 && ParseRule(footer, footer_size, rule) != RuleRead::kRead) return false;

  const uint64_t count = block.header.time;
  int64_t offset = 0;
  if (count == 0 || utc < block.Transition(0)) {
    // Before the first transition, or with none: the footer's rule when
    // there are no transitions at all, else the first type.
    offset = count == 0 && footer_size > 0 ? OffsetByRule(rule, utc) : block.Offset(0);
  } else if (utc >= block.Transition(count - 1) && footer_size > 0) {
    offset = OffsetByRule(rule, utc);
  } else {
    uint64_t low = 0, high = count;  // the last transition at or before utc
    while (high - low > 1) {
      const uint64_t middle = low + (high - low) / 2;
      (block.Transition(middle) <= utc ? low : high) = middle;
    }
    offset = block.Offset(block.TypeIndexes()[low]);
  }
  WallClock clock{utc + offset, false};
  ApplyLeapSeconds(block, utc, clock);
  *out = clock;
  return true;
}

}  // namespace hourgate
