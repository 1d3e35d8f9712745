// Reading the number in a field of an hh:mm token (or of the clock text):
// the field's value as a double, and that value rounded to an integer.
#ifndef HOURGATE_TIMEWINDOW_FIELD_VALUE_H_
#define HOURGATE_TIMEWINDOW_FIELD_VALUE_H_

#include <cstdint>
#include <optional>
#include <string_view>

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

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_FIELD_VALUE_H_
