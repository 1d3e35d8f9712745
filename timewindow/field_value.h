// Reading the number in a field of an hh:mm token (or of the clock text):
// the field's exact value in tenths, and that value rounded to an integer.
#ifndef HOURGATE_TIMEWINDOW_FIELD_VALUE_H_
#define HOURGATE_TIMEWINDOW_FIELD_VALUE_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace hourgate {

// A field of two characters reads as a whole number or a tenth from -9 to
// 99, so its value is held exactly as a count of tenths (".5" is 5, "24"
// is 240), and the bounds compare exactly as the decimal values would.
struct FieldValue {
  int16_t tenths;

  constexpr bool Below(int whole) const { return tenths < whole * 10; }
};

// The value of the longest numeric prefix of a field: decimal with a point
// and an E or D exponent, blanks passed over; or "&" octal (and "&H" hex,
// which two characters leave no room for). No number reads as 0. A type
// character behind the number ("#", "!", "%", "&") must agree with it; when
// it does not, the field cannot be read and the result is empty. A field is
// at most two characters (the program cuts every field out of a token or
// the clock text), and the reader reads only what two can hold; of a
// longer text only the first two are read.
std::optional<FieldValue> FIELDVALUE(std::string_view field);

// FIELDVALUE rounded to the nearest integer, a half to the even one.
// A field that cannot be read gives 0; callers only pass readable fields.
int16_t FIELDINT(std::string_view field);

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_FIELD_VALUE_H_
