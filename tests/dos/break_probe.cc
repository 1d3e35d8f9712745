// A DOS test program: SETERRLEVEL with 1 puts TERMHOOK in front of
// interrupt 21h, then Ctrl-C is taken the way DOS takes it, through
// interrupt 23h. The run must end with code 0 and the vector as it was.
#include "front/exit_status.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  hourgate::System& system = hourgate::OpenRealSystem(argc, argv);
  hourgate::SETERRLEVEL(system, int16_t{1});
  asm volatile("int $0x23" ::: "memory");
  return 7;  // never reached: the break handler ends the run
}
