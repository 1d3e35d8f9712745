// A DOS test program: runs HOURGATE.COM with its standard output on a
// drive that fails, as DOSBox's drives never do. The probe stands in front
// of interrupt 21h during the run and answers every write to handle 1 as
// DOS answers one to such a drive:
//   NOTREADY  a drive that is not ready: the critical-error handler is
//             called (interrupt 24h: a write, with abort, retry, ignore
//             and fail allowed, drive C, error 02h), and its answer done:
//             ignore, the bytes count as written; retry, it is asked again
//             (three times at most); fail or abort, the write fails (error
//             53h). A run without a handler of its own would get its
//             parent's: COMMAND.COM's asks the user and waits, and the
//             probe's own, in its place, answers fail and counts.
//   FULL      a full disk: the write takes nothing, with no error.
//   OUTPROBE mode report tail...
// report is the file for the findings, the rest of the line the command
// tail for HOURGATE.COM, whose standard output must not be the console
// (HOURGATE.COM writes to the screen through the BIOS). The report:
//   EXEC ok | EXEC error n        RC n (the child's return code)
//   WRITES n (writes to handle 1)  ASKED n (the handler's calls)
//   PARENT n (of those, the probe's own handler's)
//   ANSWER a n (the handler gave answer a n times, a from 0 to 3, 4 for
//   any other)
#include <cstdint>

#include "platform/dos/services-dos.h"
#include "tests/dos/probe_tools.h"

extern "C" {
uint16_t outprobe_old21[2];  // offset, segment
uint16_t outprobe_writes, outprobe_asked, outprobe_parent_asked;
uint16_t outprobe_answers[5];
uint8_t outprobe_armed;
uint8_t outprobe_full;
}
extern "C" char outprobe_hook[], outprobe_parent24[];

// The interceptor, real-mode code in front of DOS's interrupt 21h, and
// the parent's critical-error handler.
asm(R"(
  .pushsection .text
  .code16
  .globl outprobe_hook
outprobe_hook:
  pushf
  cmpb $0x40, %ah
  jne 8f
  cmpw $1, %bx
  jne 8f
  cmpb $0, %cs:outprobe_armed
  je 8f
  popf
  incw %cs:outprobe_writes
  cmpb $0, %cs:outprobe_full
  je 0f
  xor %ax, %ax
  clc
  lret $2
0:
  push %bx
  push %di
  push %ax
1:
  incw %cs:outprobe_asked
  mov $0x3902, %ax
  mov $0x0002, %di
  int $0x24
  xor %bx, %bx
  mov %al, %bl
  cmp $4, %bl
  jbe 2f
  mov $4, %bl
2:
  shl $1, %bx
  incw %cs:outprobe_answers(%bx)
  cmp $1, %al
  jne 3f
  cmpw $3, %cs:outprobe_asked
  jb 1b
3:
  cmp $2, %al
  jae 4f
  pop %ax
  mov %cx, %ax
  pop %di
  pop %bx
  clc
  lret $2
4:
  pop %ax
  mov $0x53, %ax
  pop %di
  pop %bx
  stc
  lret $2
8:
  popf
  ljmp *%cs:outprobe_old21

  .globl outprobe_parent24
outprobe_parent24:
  incw %cs:outprobe_parent_asked
  mov $3, %al
  iret
  .code16gcc
  .popsection
)");

namespace {

using namespace hourgate;
using probe::Put;
using probe::PutNumber;

char child_tail[130];

// Interrupt 21h's vector, written with interrupts off.
void SetVector21(uint16_t offset, uint16_t segment) {
  dos::DisableInterrupts();
  dos::PokeWord(0, 0x84, offset);
  dos::PokeWord(0, 0x86, segment);
  dos::EnableInterrupts();
}

}  // namespace

int main(int, char**) {
  const char* at = probe::Tail();
  outprobe_full = probe::Word(at, "FULL");
  if (outprobe_full == 0 && !probe::Word(at, "NOTREADY")) return 1;
  const char* report_name = probe::Name(at);
  probe::ChildTail(at, child_tail);
  probe::Resize(0x1000);

  const uint16_t cs = dos::CodeSegment();
  const auto tail_offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(child_tail));
  const probe::ExecBlock block{0, tail_offset, cs, 0x5C, cs, 0x6C, cs};
  outprobe_old21[0] = dos::PeekWord(0, 0x84);
  outprobe_old21[1] = dos::PeekWord(0, 0x86);
  // The parent's critical-error handler, which DOS hands on to the child
  // and puts back when the probe ends.
  dos::SetVector(0x24, outprobe_parent24);
  SetVector21(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(outprobe_hook)), cs);
  outprobe_armed = 1;
  const uint16_t exec_error = probe::Execute("HOURGATE.COM", block);
  outprobe_armed = 0;
  SetVector21(outprobe_old21[0], outprobe_old21[1]);

  if (exec_error == 0) {
    Put("EXEC ok\r\nRC ");
    PutNumber(probe::ChildCode());
  } else {
    Put("EXEC error ");
    PutNumber(exec_error);
  }
  Put("\r\nWRITES ");
  PutNumber(outprobe_writes);
  Put("\r\nASKED ");
  PutNumber(outprobe_asked);
  Put("\r\nPARENT ");
  PutNumber(outprobe_parent_asked);
  Put("\r\n");
  for (uint8_t answer = 0; answer < 5; ++answer) {
    Put("ANSWER ");
    PutNumber(answer);
    Put(" ");
    PutNumber(outprobe_answers[answer]);
    Put("\r\n");
  }
  probe::WriteReport(report_name);
  return 0;
}
