// The exit status. SETERRLEVEL records a code and, once, puts TERMHOOK in
// front of the terminate entry; the end of the program asks to terminate
// with 0, and TERMHOOK takes itself out and substitutes the recorded code.
#ifndef HOURGATE_FRONT_EXIT_STATUS_H_
#define HOURGATE_FRONT_EXIT_STATUS_H_

#include <cstdint>

#include "front/console.h"
#include "platform/system.h"

namespace hourgate {

// The interceptor's state; it must live until the terminate request.
struct TermHook {
  System* system = nullptr;
  TerminateVector saved{};
  uint8_t recorded = 0;
  uint8_t installed = 0;
};

// Records the low 8 bits of code; installs the hook at the first call only.
void SETERRLEVEL(TermHook& hook, System& system, const int16_t& code);

// The terminate entry while the hook is installed.
void TERMHOOK(void* context, uint8_t requested_code);

// The end of the program: the console is shut down and termination is
// requested with 0. Returns only on a test system.
void ENDPROGRAM(System& system, Console& console);

}  // namespace hourgate

#endif  // HOURGATE_FRONT_EXIT_STATUS_H_
