// Flags are 16-bit integers, true = -1 and false = 0, combined bitwise.
#ifndef HOURGATE_TIMEWINDOW_FLAG_H_
#define HOURGATE_TIMEWINDOW_FLAG_H_

#include <cstdint>

namespace hourgate {

using Flag = int16_t;
constexpr Flag kTrue = -1;
constexpr Flag kFalse = 0;

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_FLAG_H_
