/*
 * Passes the exit code to termination through the hook's shared state.
 */
#include "front/exit_status.h"

namespace hourgate {

void SETERRLEVEL(System& system, const int16_t& code) {
  TermHookState& hook = system.TermHook();
  // -1 records 255; 256 records 0.
  hook.recorded = static_cast<uint8_t>(code & 0xFF);
  if (hook.installed != 0) return;
  system.HookTerminate();
  hook.installed = 1;
}

void ENDPROGRAM(System& system, Console& console) {
  // Must precede Terminate, which normally does not return.
  console.Shutdown();
  system.Terminate(0);
}

}  // namespace hourgate
