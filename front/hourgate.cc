#include "front/hourgate.h"

#include <optional>

#include "front/console.h"
#include "front/exit_status.h"
#include "timewindow/flag.h"
#include "timewindow/text.h"
#include "timewindow/tokenizer.h"
#include "timewindow/window.h"

namespace hourgate {

const std::array<std::string_view, 10> kUsageText = {
    "HOURGATE : Returns a DOS errorlevel for batch processing based on time pairs",
    "           entered.",
    "",
    "format = HOURGATE [hh:mm hh:mm] (hh:mm hh:mm etc...) (/D)",
    "",
    "If the current time is between the time pair(s) entered, return errorlevel 1,",
    "else return errorlevel 0.  Up to 8 time pairs may be specified for testing.",
    "The /D switch is used for Debugging and will display the errorlevel returned.",
    "",
    "Written in C++ by the HOURGATE project, Oct. 1989.",
};

namespace {

// Whether a reading is a time of day. Every system's reading passes here,
// so one check serves them all: a field out of its range (a DOS clock
// whose tick count ran past a day reads hour 24 and on) would otherwise
// reach the clock text, which keeps two digits of each field, and give a
// verdict on another time (hour 100 reads as 00).
bool IsTimeOfDay(const ClockReading& reading) {
  return reading.hour >= 0 && reading.hour <= 23 && reading.minute >= 0 &&
         reading.minute <= 59 && reading.second >= 0 && reading.second <= 59 &&
         reading.hundredths >= 0 && reading.hundredths <= 99;
}

// The system's clock as CHECKTIMES reads it: the text of its reading, or
// none when it cannot be read or is no time of day.
class SystemClock final : public ClockSource {
 public:
  explicit SystemClock(System& system) : system_(system) {}
  bool ReadClock(ClockText& now) override {
    const std::optional<ClockReading> reading = system_.TimeOfDay();
    if (!reading || !IsTimeOfDay(*reading)) return false;
    now = CLOCKTEXT(reading->hour, reading->minute, reading->second);
    return true;
  }

 private:
  System& system_;
};

}  // namespace

void HOURGATE(System& system) {
  Console console(system);

  const int16_t MAXTIMES = kMaxTimes;
  TokenTable TIMES;
  int16_t TIMECOUNT = 0;
  // The tokens view the system's own bytes of the command line.
  PARSECMD(system.ReadCommandTail(), TIMECOUNT, TIMES, MAXTIMES);

  Flag DEBUGMODE = kFalse;
  if (TIMES[TIMECOUNT] == "D") {
    DEBUGMODE = kTrue;
    --TIMECOUNT;
  }

  Flag ERRFOUND = kFalse;
  console.SETFOREGROUND(15);
  Text MESSAGE;
  Flag RANGESOK = kFalse;
  int16_t EXITCODE = 0;

  if (TIMECOUNT == 0) {
    MESSAGE = "No times were entered...";
    ERRFOUND = kTrue;
  } else if (TIMECOUNT % 2 != 0) {
    // Odd with or without the debug switch: a stripped "D" is never read
    // as the end of a pair (doc/DESIGN.md, deliberate behaviours).
    MESSAGE = "An odd number of times were entered...";
    ERRFOUND = kTrue;
  } else {
    // No verdict from a clock that could not be read (doc/DESIGN.md):
    // CHECKTIMES then reports it as it reports a malformed pair.
    SystemClock clock(system);
    CHECKTIMES(TIMECOUNT, TIMES, RANGESOK, MESSAGE, EXITCODE, clock);
    if (RANGESOK != kFalse) {
      SETERRLEVEL(system, EXITCODE);
      if (DEBUGMODE != kFalse) {
        console.WRITETEXT("HOURGATE exit code =");
        console.WRITEINTLINE(EXITCODE);
      }
    } else {
      ERRFOUND = kTrue;
    }
  }

  if (ERRFOUND != kFalse) {
    console.WRITETEXT("ERROR!!!  ");
    console.WRITELINE(MESSAGE);
    console.WRITELINE("");
    console.RINGBELL();
    for (const std::string_view line_text : kUsageText) console.WRITELINE(line_text);
  }

  // The run's last step, as it has always been: colour 7, though nothing
  // is drawn after it (ENDPROGRAM gives the screen its own colours back).
  console.SETFOREGROUND(7);
  ENDPROGRAM(system, console);
}

}  // namespace hourgate
