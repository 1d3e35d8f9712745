#include "timewindow/time_field.h"

namespace hourgate {

Flag VALIDTIME(std::string_view token) {
  if (token.size() != 5) return kFalse;
  // The bounds compare with the exact, unrounded value: ".5" is below 24.
  const std::optional<FieldValue> hour = FIELDVALUE(std::string_view(token.data(), 2));
  if (!hour || !hour->Below(24)) return kFalse;
  const std::optional<FieldValue> minute = FIELDVALUE(std::string_view(token.data() + 3, 2));
  if (!minute || !minute->Below(60)) return kFalse;
  if (token[2] != ':') return kFalse;
  return kTrue;
}

}  // namespace hourgate
