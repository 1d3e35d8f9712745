// The terminate entry and TERMHOOK on a system without interrupt vectors:
// a software vector stands in for interrupt 21h's, and TERMHOOK is a
// function put in front of it. The POSIX, Windows and test systems are
// each a SystemWithSoftwareTermHook, which answers System's terminate
// calls with one.
#ifndef HOURGATE_PLATFORM_SOFTWARE_TERM_HOOK_H_
#define HOURGATE_PLATFORM_SOFTWARE_TERM_HOOK_H_

#include <cstdint>

#include "platform/system.h"

namespace hourgate {

class SoftwareTerminateEntry {
 public:
  // The end of the process, at the bottom of the entry.
  using ExitFunction = void (*)(void* context, uint8_t code);

  SoftwareTerminateEntry(ExitFunction exit, void* context)
      : entry_{exit, context} {}

  TermHookState& state() { return state_; }
  // Saves the entry and puts TERMHOOK in front of it.
  void Hook();
  // The request goes through the entry as it stands.
  void Terminate(uint8_t code) { entry_.handler(entry_.context, code); }

 private:
  struct Vector {
    void (*handler)(void* context, uint8_t code);
    void* context;
  };
  static void TermHook(void* context, uint8_t requested_code);

  Vector entry_;
  Vector saved_{};
  TermHookState state_{};
};

// A system whose terminate calls go through a software entry, ending in
// the exit function it is made with.
class SystemWithSoftwareTermHook : public System {
 public:
  TermHookState& TermHook() final { return terminate_.state(); }
  void HookTerminate() final { terminate_.Hook(); }
  void Terminate(uint8_t code) final { terminate_.Terminate(code); }

 protected:
  SystemWithSoftwareTermHook(SoftwareTerminateEntry::ExitFunction exit, void* context)
      : terminate_(exit, context) {}

 private:
  SoftwareTerminateEntry terminate_;
};

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_SOFTWARE_TERM_HOOK_H_
