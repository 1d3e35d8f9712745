// The system layer on DOS itself: the command tail in the program segment
// prefix, the DOS clock, standard output through DOS, the PC text screen
// through the BIOS, and TERMHOOK in front of interrupt 21h.
#include <string_view>

#include "platform/dos/screen-dos.h"
#include "platform/dos/services-dos.h"
#include "platform/system.h"

// The interceptor and its state, in start.S: the saved vector is the
// operand of its closing far jump, the state the two bytes behind it.
extern "C" char hourgate_termhook[];
extern "C" uint16_t hourgate_termhook_saved[2];
extern "C" hourgate::TermHookState hourgate_termhook_state;

namespace hourgate {
namespace {

// Interrupt 21h's entry in the vector table: offset, then segment.
constexpr uint16_t kVectorSegment = 0;
constexpr uint16_t kVector21Offset = 0x84;

// The command-tail area of the program segment prefix, at offset 81h of
// this segment: 127 bytes, ended by a carriage return.
constexpr uintptr_t kTailArea = 0x81;
constexpr size_t kTailAreaSize = 127;

// Device information: a character device (bit 7) that is the console's
// input or output (bit 0 or 1).
bool IsConsole(uint16_t info) { return (info & 0x80) != 0 && (info & 0x03) != 0; }

class DosSystem final : public System {
 public:
  DosSystem() : on_screen_(IsConsole(dos::DeviceInfo(1))) {
    if (on_screen_) screen_.Open();
  }

  // The tail as DOS left it, copied out of the prefix with a NUL behind
  // it, so that reading never passes the end of the area.
  CommandTail ReadCommandTail() override {
    // Hidden from the optimizer, which knows no object at that address.
    const volatile char* area;
    asm("" : "=r"(area) : "0"(kTailArea));
    for (size_t i = 0; i < kTailAreaSize; ++i) tail_[i] = area[i];
    tail_[kTailAreaSize] = '\0';
    return CommandTail{&tail_word_, 1};
  }

  // The reading as DOS gives it, the hundredths too: the clock is read as
  // it stands, each minute starting on its own first second, and a field
  // out of its range (a tick count past a day reads hour 24 and on) is
  // for front/ to refuse.
  std::optional<ClockReading> TimeOfDay() override {
    const dos::DosTime now = dos::TimeOfDay();
    return ClockReading{now.hour, now.minute, now.second, now.hundredths};
  }

  Screen* ScreenOnStdout() override { return on_screen_ ? &screen_ : nullptr; }

  int ScreenColumns() override { return screen_.columns(); }

  void WriteStdout(std::string_view bytes) override {
    while (!bytes.empty()) {
      const uint16_t chunk =
          static_cast<uint16_t>(bytes.size() > 0x4000 ? 0x4000 : bytes.size());
      const uint16_t written = dos::Write(1, bytes.data(), chunk);
      if (written == 0) return;  // a full disk or a failing device: lost
      bytes.remove_prefix(written);
    }
  }

  void WriteBell() override { dos::DirectOutput(0x07); }

  TermHookState& TermHook() override { return hourgate_termhook_state; }

  // Interrupt 21h's vector saved into the interceptor's jump and replaced
  // by the interceptor, with interrupts off between the two writes.
  void HookTerminate() override {
    dos::DisableInterrupts();
    hourgate_termhook_saved[0] = dos::PeekWord(kVectorSegment, kVector21Offset);
    hourgate_termhook_saved[1] = dos::PeekWord(kVectorSegment, kVector21Offset + 2);
    dos::PokeWord(kVectorSegment, kVector21Offset,
                  static_cast<uint16_t>(reinterpret_cast<uintptr_t>(hourgate_termhook)));
    dos::PokeWord(kVectorSegment, kVector21Offset + 2, dos::CodeSegment());
    dos::EnableInterrupts();
  }

  // The terminate request goes to DOS through the vector as it stands:
  // through TERMHOOK once it is in place.
  void Terminate(uint8_t code) override { dos::Terminate(code); }

 private:
  bool on_screen_;
  DosScreen screen_;
  char tail_[kTailAreaSize + 1] = {};
  char* tail_word_ = tail_;
};

}  // namespace

System& OpenRealSystem(int, char**) { return MakeRealSystem<DosSystem>(); }

}  // namespace hourgate
