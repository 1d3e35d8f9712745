// What DOS runs first, called from start.S on a 386 with the BSS cleared:
// the DOS version, the coprocessor, the break and critical-error handlers,
// then the program's main.
#include <cstdint>

#include "platform/dos/services-dos.h"

extern "C" char hourgate_break_handler[];
extern "C" char hourgate_critical_handler[];

int main(int argc, char** argv);

namespace hourgate {
namespace {

void WriteLine(const char* text, uint16_t size) {
  dos::Write(1, "\r\n", 2);
  dos::Write(1, text, size);
  dos::Write(1, "\r\n", 2);
}

// A coprocessor answers FNSTSW after FNINIT with a status of 0; without
// one the word keeps what it held.
bool HasCoprocessor() {
  volatile uint16_t status = 0x5A5A;
  asm volatile("fninit\n\tfnstsw %0" : "=m"(status) : : "memory");
  return (status & 0xFF) == 0;
}

// Double precision, rounding to nearest, every exception masked: the
// arithmetic of IEEE 754 doubles, not the coprocessor's wider default.
void UseDoublePrecision() {
  const uint16_t control = 0x027F;
  asm volatile("fldcw %0" : : "m"(control));
}

}  // namespace
}  // namespace hourgate

extern "C" [[noreturn]] void hourgate_dos_start() {
  using namespace hourgate;
  const uint16_t version = dos::Version();
  const uint8_t major = static_cast<uint8_t>(version), minor = static_cast<uint8_t>(version >> 8);
  if (major < 2) {
    // DOS 1 has neither handles nor function 4Ch: nothing is written.
    asm volatile("int $0x20");
    __builtin_unreachable();
  }
  if (major == 2 && minor < 10) {
    static const char kTooOld[] = "Requires DOS 2.10 or later";
    WriteLine(kTooOld, sizeof kTooOld - 1);
    dos::Terminate(0);
  }
  if (!HasCoprocessor()) {
    static const char kNoCoprocessor[] = "Requires a math coprocessor";
    WriteLine(kNoCoprocessor, sizeof kNoCoprocessor - 1);
    dos::Terminate(0);
  }
  UseDoublePrecision();
  // Both vectors are put back by DOS when the program ends.
  dos::SetVector(0x23, hourgate_break_handler);
  dos::SetVector(0x24, hourgate_critical_handler);
  dos::Terminate(static_cast<uint8_t>(main(0, nullptr)));
}
