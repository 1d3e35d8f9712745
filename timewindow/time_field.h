// Time fields: whether a token is a well-formed hh:mm time.
#ifndef HOURGATE_TIMEWINDOW_TIME_FIELD_H_
#define HOURGATE_TIMEWINDOW_TIME_FIELD_H_

#include <string_view>

#include "timewindow/field_value.h"
#include "timewindow/flag.h"

namespace hourgate {

// kTrue when the token is a well-formed hh:mm time. Checked in this order:
// length 5, hour field below 24, minute field below 60, ":" in the middle.
// A field that cannot be read makes the token malformed, never ends the run
// (doc/DESIGN.md, deliberate behaviours).
Flag VALIDTIME(std::string_view token);

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_TIME_FIELD_H_
