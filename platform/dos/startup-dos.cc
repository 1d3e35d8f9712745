// What DOS runs first, called from start.S on a 386 with the BSS cleared:
// the DOS version, the break and critical-error handlers, then the
// program's main. No coprocessor is needed: the program computes in
// integers only (the build leaves out every x87 instruction).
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
  // Both vectors are put back by DOS when the program ends.
  dos::SetVector(0x23, hourgate_break_handler);
  dos::SetVector(0x24, hourgate_critical_handler);
  dos::Terminate(static_cast<uint8_t>(main(0, nullptr)));
}
