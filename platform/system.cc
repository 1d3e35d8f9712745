#include "platform/system.h"

namespace hourgate {

void System::HookTerminate() {
  saved_ = vector_;
  vector_ = {&SoftwareTermHook, this};
}

// TERMHOOK on a system without interrupt vectors: on the terminate request
// it takes itself out first, then hands the request on with the recorded
// code in place of the one asked for.
void System::SoftwareTermHook(void* context, uint8_t /*requested_code*/) {
  System& system = *static_cast<System*>(context);
  system.vector_ = system.saved_;
  system.saved_.handler(system.saved_.context, system.term_hook_.recorded);
}

}  // namespace hourgate
