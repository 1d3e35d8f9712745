// The program: reads the command tail, checks it, evaluates the time pairs
// against the clock, shows the verdict or the error, and ends the process.
#ifndef HOURGATE_FRONT_HOURGATE_H_
#define HOURGATE_FRONT_HOURGATE_H_

#include <array>
#include <string_view>

#include "platform/system.h"

namespace hourgate {

// The ten lines shown after every input error.
extern const std::array<std::string_view, 10> kUsageText;

// One whole run. Ends by asking the system to terminate; returns only when
// the system's exit does (a test system).
void HOURGATE(System& system);

}  // namespace hourgate

#endif  // HOURGATE_FRONT_HOURGATE_H_
