// The exit status. SETERRLEVEL records a code and, once, has the system put
// TERMHOOK in front of its terminate entry; the end of the program asks to
// terminate with 0, and TERMHOOK takes itself out and substitutes the
// recorded code. TERMHOOK itself is the system's: on DOS a real handler in
// front of interrupt 21h, elsewhere a software entry
// (platform/software_term_hook.h).
// doc/DESIGN.md follows a run's end through them.
#ifndef HOURGATE_FRONT_EXIT_STATUS_H_
#define HOURGATE_FRONT_EXIT_STATUS_H_

#include <cstdint>

#include "front/console.h"
#include "platform/system.h"

namespace hourgate {

// Records the low 8 bits of code; installs the hook at the first call only.
void SETERRLEVEL(System& system, const int16_t& code);

// The end of the program: the console is shut down and termination is
// requested with 0. Returns only on a test system.
void ENDPROGRAM(System& system, Console& console);

}  // namespace hourgate

#endif  // HOURGATE_FRONT_EXIT_STATUS_H_
