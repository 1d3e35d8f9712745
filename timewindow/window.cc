/*
 * Judges the token pairs in turn against a single clock reading. A pair must pass VALIDTIME before
 * FieldsOf cuts it at fixed offsets, and the clock's text is cut the same way, so both sides
 * compare as like values. With no pairs, only EXITCODE is written.
 */
#include "timewindow/window.h"

#include "timewindow/time_field.h"

namespace hourgate {
namespace {

struct HourMinute {
  int16_t hour;
  int16_t minute;
};

// Needs at least five bytes, as the offsets are not checked here; seconds after them are ignored.
HourMinute FieldsOf(std::string_view text) {
  return {FIELDINT(std::string_view(text.data(), 2)),
          FIELDINT(std::string_view(text.data() + 3, 2))};
}

// The hour decides first because a minute can read as negative: 00:-2 to 01:-9 holds 00:58, which
// minute counts of -2 to 51 would not.
bool AtOrBefore(HourMinute a, HourMinute b) {
  return a.hour < b.hour || (a.hour == b.hour && a.minute <= b.minute);
}

void PutTwoDigits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10 % 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

const std::string_view kNoClockMessage = "The time of day could not be read...";

ClockText CLOCKTEXT(int hour, int minute, int second) {
  ClockText text{};
  PutTwoDigits(text.bytes, hour);
  text.bytes[2] = ':';
  PutTwoDigits(text.bytes + 3, minute);
  text.bytes[5] = ':';
  PutTwoDigits(text.bytes + 6, second);
  return text;
}

void CHECKTIMES(const int16_t& TIMECOUNT, TokenTable& TIMES, Flag& RANGESOK,
                Text& MESSAGE, int16_t& EXITCODE, ClockSource& clock) {
  EXITCODE = 0;
  HourMinute now{};
  bool have_now = false;
  const int limit = TIMECOUNT;
  // At an odd count of 3 the last pair is slots 3 and 4; an empty slot 4 fails the length check.
  for (int i = 1; i <= limit; i += 2) {
    const std::string_view start = TIMES[i];
    const std::string_view end = TIMES[i + 1];
    const Flag start_ok = VALIDTIME(start);
    const Flag end_ok = VALIDTIME(end);
    if ((start_ok & end_ok) == kFalse) {
      // EXITCODE keeps a 1 set by an earlier pair.
      RANGESOK = kFalse;
      MESSAGE = Text("Invalid time range entered = ");
      MESSAGE.Append(start);
      MESSAGE.Append(" ");
      MESSAGE.Append(end);
      return;
    }
    if (!have_now) {
      ClockText text{};
      if (!clock.ReadClock(text)) {
        RANGESOK = kFalse;
        MESSAGE = kNoClockMessage;
        return;
      }
      now = FieldsOf(text.view());
      have_now = true;
    }
    RANGESOK = kTrue;
    if (AtOrBefore(FieldsOf(start), now) && AtOrBefore(now, FieldsOf(end))) {
      EXITCODE = 1;
    }
  }
}

}  // namespace hourgate
