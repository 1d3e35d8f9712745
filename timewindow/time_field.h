// Time fields: reading the number in a field of an hh:mm token, and testing
// whether a token is a well-formed time.
#ifndef HOURGATE_TIMEWINDOW_TIME_FIELD_H_
#define HOURGATE_TIMEWINDOW_TIME_FIELD_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "timewindow/flag.h"

namespace hourgate {

// The value of the longest numeric prefix of a field: decimal with at most
// one point and an optional E or D exponent, blanks passed over; or "&H" hex,
// "&O" or bare "&" octal. No number reads as 0. A type character behind the
// number ("#", "!", "%", "&") must agree with it; when it does not, the field
// cannot be read and the result is empty.
std::optional<double> FIELDVALUE(std::string_view field);

// FIELDVALUE rounded to the nearest 16-bit integer, a half to the even one.
// A field that cannot be read gives 0; callers only pass readable fields.
int16_t FIELDINT(std::string_view field);

// kTrue when the token is a well-formed hh:mm time. Checked in this order:
// length 5, hour field below 24, minute field below 60, ":" in the middle.
// A field that cannot be read makes the token malformed.
Flag VALIDTIME(std::string_view token);

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_TIME_FIELD_H_
