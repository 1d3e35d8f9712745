#include "timewindow/time_field.h"

namespace hourgate {

Flag VALIDTIME(std::string_view token) {
  if (token.size() != 5) return kFalse;
  const std::optional<double> hour = FIELDVALUE(token.substr(0, 2));
  if (!hour || !(*hour < 24.0)) return kFalse;
  const std::optional<double> minute = FIELDVALUE(std::string_view(token.data() + 3, 2));
  if (!minute || !(*minute < 60.0)) return kFalse;
  if (token[2] != ':') return kFalse;
  return kTrue;
}

}  // namespace hourgate
