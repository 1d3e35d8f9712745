// Window evaluation: is the clock inside one of the pairs of the token table?
#ifndef HOURGATE_TIMEWINDOW_WINDOW_H_
#define HOURGATE_TIMEWINDOW_WINDOW_H_

#include <cstdint>
#include <string>

#include "timewindow/flag.h"
#include "timewindow/tokenizer.h"

namespace hourgate {

// One reading of the local time of day.
struct ClockReading {
  int hour = 0;        // 0 to 23
  int minute = 0;      // 0 to 59
  int second = 0;      // 0 to 59
  int hundredths = 0;  // 0 to 99
};

// The clock as the text hh:mm:ss. Seconds and hundredths never carry into
// the minute: each minute starts on its own first second.
std::string CLOCKTEXT(const ClockReading& clock);

// Goes through the pairs of slots (1, 2), (3, 4) ... up to TIMECOUNT. The
// first malformed pair sets RANGESOK to 0 and MESSAGE, and ends the loop;
// each well-formed pair sets RANGESOK to -1, and a pair holding the clock's
// minute (both ends inclusive, nothing wrapping past midnight) sets
// EXITCODE to 1, which no later pair undoes.
void CHECKTIMES(const int16_t& TIMECOUNT, TokenTable& TIMES, Flag& RANGESOK,
                std::string& MESSAGE, int16_t& EXITCODE,
                const ClockReading& clock);

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_WINDOW_H_
