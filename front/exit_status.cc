#include "front/exit_status.h"

namespace hourgate {

void SETERRLEVEL(TermHook& hook, System& system, const int16_t& code) {
  hook.recorded = static_cast<uint8_t>(code & 0xFF);
  if (hook.installed != 0) return;
  hook.system = &system;
  hook.saved = system.terminate_vector;
  system.terminate_vector = {&TERMHOOK, &hook};
  hook.installed = 1;
}

void TERMHOOK(void* context, uint8_t /*requested_code*/) {
  TermHook& hook = *static_cast<TermHook*>(context);
  hook.system->terminate_vector = hook.saved;  // out of the way first
  hook.saved.handler(hook.saved.context, hook.recorded);
}

void ENDPROGRAM(System& system, Console& console) {
  console.Shutdown();
  system.RequestTerminate(0);
}

}  // namespace hourgate
