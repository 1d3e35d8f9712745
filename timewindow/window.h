// Window evaluation: is the clock inside one of the pairs of the token table?
#ifndef HOURGATE_TIMEWINDOW_WINDOW_H_
#define HOURGATE_TIMEWINDOW_WINDOW_H_

#include <cstdint>
#include <string_view>

#include "timewindow/flag.h"
#include "timewindow/text.h"
#include "timewindow/tokenizer.h"

namespace hourgate {

// The clock as the text hh:mm:ss, each field two decimal digits.
struct ClockText {
  char bytes[8];
  std::string_view view() const { return {bytes, sizeof bytes}; }
};

// The text of a time of day, read as it stands: the seconds never carry
// into the minute, so each minute starts on its own first second
// (doc/DESIGN.md, deliberate behaviours).
ClockText CLOCKTEXT(int hour, int minute, int second);

// Where CHECKTIMES reads the clock: asked at most once, when the first
// well-formed pair is to be compared; false when the time of day cannot be
// read.
class ClockSource {
 public:
  virtual bool ReadClock(ClockText& now) = 0;

 protected:
  ~ClockSource() = default;
};

// The error message when the local time of day cannot be read.
extern const std::string_view kNoClockMessage;

// Goes through the pairs of slots (1, 2), (3, 4) ... up to TIMECOUNT. The
// first malformed pair sets RANGESOK to 0 and MESSAGE, and ends the loop;
// each well-formed pair sets RANGESOK to -1, and a pair holding the clock's
// minute (both ends inclusive, nothing wrapping past midnight) sets
// EXITCODE to 1, which no later pair undoes. The clock is read once, before
// the first comparison, so a list whose first pair is malformed never
// reads it; a clock that cannot be read ends the loop as a malformed pair
// does, with kNoClockMessage. MESSAGE quotes the tokens, so it lives no
// longer than the table's tail.
void CHECKTIMES(const int16_t& TIMECOUNT, TokenTable& TIMES, Flag& RANGESOK,
                Text& MESSAGE, int16_t& EXITCODE, ClockSource& clock);

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_WINDOW_H_
