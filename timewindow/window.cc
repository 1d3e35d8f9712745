#include "timewindow/window.h"

#include "timewindow/time_field.h"

namespace hourgate {
namespace {

void AppendTwoDigits(std::string& text, int value) {
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

struct HourMinute {
  int16_t hour;
  int16_t minute;
};

HourMinute FieldsOf(std::string_view text) {
  return {FIELDINT(text.substr(0, 2)), FIELDINT(text.substr(3, 2))};
}

bool AtOrBefore(HourMinute a, HourMinute b) {
  return a.hour < b.hour || (a.hour == b.hour && a.minute <= b.minute);
}

}  // namespace

std::string CLOCKTEXT(const ClockReading& clock) {
  std::string text;
  AppendTwoDigits(text, clock.hour);
  text += ':';
  AppendTwoDigits(text, clock.minute);
  text += ':';
  AppendTwoDigits(text, clock.second);
  return text;
}

void CHECKTIMES(const int16_t& TIMECOUNT, TokenTable& TIMES, Flag& RANGESOK,
                std::string& MESSAGE, int16_t& EXITCODE,
                const ClockReading& clock) {
  EXITCODE = 0;
  const HourMinute now = FieldsOf(CLOCKTEXT(clock));
  const int limit = TIMECOUNT;
  for (int i = 1; i <= limit; i += 2) {
    const std::string_view start = TIMES[i];
    const std::string_view end = TIMES[i + 1];
    const Flag start_ok = VALIDTIME(start);
    const Flag end_ok = VALIDTIME(end);
    if ((start_ok & end_ok) == kFalse) {
      RANGESOK = kFalse;
      MESSAGE = "Invalid time range entered = ";
      MESSAGE += start;
      MESSAGE += ' ';
      MESSAGE += end;
      return;
    }
    RANGESOK = kTrue;
    if (AtOrBefore(FieldsOf(start), now) && AtOrBefore(now, FieldsOf(end))) {
      EXITCODE = 1;
    }
  }
}

}  // namespace hourgate
