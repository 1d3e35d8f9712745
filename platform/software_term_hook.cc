#include "platform/software_term_hook.h"

namespace hourgate {

void SoftwareTerminateEntry::Hook() {
  saved_ = entry_;
  entry_ = {&TermHook, this};
}

// TERMHOOK: on the terminate request it takes itself out first, then hands
// the request on with the recorded code in place of the one asked for.
void SoftwareTerminateEntry::TermHook(void* context, uint8_t /*requested_code*/) {
  SoftwareTerminateEntry& self = *static_cast<SoftwareTerminateEntry*>(context);
  self.entry_ = self.saved_;
  self.saved_.handler(self.saved_.context, self.state_.recorded);
}

}  // namespace hourgate
