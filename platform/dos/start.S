# Start-up of HOURGATE.COM and the terminate interceptor, in real mode.
#
# DOS loads a .COM at offset 100h of one segment that holds the program
# segment prefix, the code, the data and the stack, and starts it with CS,
# DS, ES and SS all on that segment. The C++ code is compiled for 32-bit
# operands in 16-bit mode (-m16), so it needs a 386; this entry places its
# stack and checks for one in plain 8086 code before anything else runs.

  .code16
  .section .text.start, "ax"
  .globl _start
_start:
  # The stack goes inside the block DOS gave the program before anything
  # is pushed: the PSP's word at offset 2 is the paragraph after the block.
  # Some DOSes start a .COM with SP at FFFEh even in a block of less than
  # 64 KB, which would put the stack over the next block's header.
  cli
  mov 0x02, %ax
  mov %cs, %bx
  sub %bx, %ax
  jb 1f  # no sensible end: SP as DOS gave it
  cmp $0x1000, %ax
  jae 1f  # 64 KB or more: the whole segment is the program's
  mov $4, %cl
  shl %cl, %ax  # the block's end as an offset of the segment
  cmp %sp, %ax
  jae 1f
  mov %ax, %sp
1:
  sti
  cld
  # An 8086 keeps FLAGS bits 12-15 set, a 286 in real mode keeps them
  # clear; only a 386 or later lets them be changed both ways.
  pushf
  pop %ax
  and $0x0FFF, %ax
  push %ax
  popf
  pushf
  pop %ax
  and $0xF000, %ax
  cmp $0xF000, %ax
  je .Lno386
  mov $0x7000, %ax
  push %ax
  popf
  pushf
  pop %ax
  test $0x7000, %ax
  jz .Lno386

  # Enough of the block for the data and 8 KB of stack, which starts at
  # the block's top.
  mov $_end, %ax
  add $0x2000, %ax
  jc .Lno_memory
  cmp %sp, %ax
  ja .Lno_memory

  # The BSS is not part of the file: clear it.
  mov $__bss_start, %di
  mov $_end, %cx
  sub %di, %cx
  xor %al, %al
  rep stosb

  movzwl %sp, %esp
  calll hourgate_dos_start  # does not return
  int $0x20

.Lno386:
  mov $.Lno386_text, %dx
  jmp .Lrefuse
.Lno_memory:
  mov $.Lno_memory_text, %dx
.Lrefuse:
  mov $0x09, %ah
  int $0x21
  int $0x20  # ends a .COM on every DOS

.Lno386_text:
  .ascii "\r\nRequires a 386 or later\r\n$"
.Lno_memory_text:
  .ascii "\r\nNot enough memory\r\n$"

# TERMHOOK: stands in front of interrupt 21h from the first SETERRLEVEL.
# Every request but terminate (4Ch) passes on untouched, registers and
# flags as the caller left them. A terminate request puts the saved vector
# back first, then goes on with the recorded code in AL. The saved vector
# is the operand of the far jump at the end, and the recorded code and the
# installed flag sit right behind it.
  .section .text, "ax"
  .globl hourgate_termhook
hourgate_termhook:
  pushf
  cmpb $0x4C, %ah
  jne .Lpass
  cli
  push %ds
  push %bx
  xor %bx, %bx
  mov %bx, %ds
  mov %cs:hourgate_termhook_saved, %bx
  mov %bx, 0x84
  mov %cs:hourgate_termhook_saved + 2, %bx
  mov %bx, 0x86
  pop %bx
  pop %ds
  sti
  mov %cs:hourgate_termhook_state, %al
  mov $0x4C, %ah
.Lpass:
  popf
  .byte 0xEA  # jmp far
  .globl hourgate_termhook_saved
hourgate_termhook_saved:
  .word 0, 0
  .globl hourgate_termhook_state
hourgate_termhook_state:
  .byte 0  # the recorded code
  .byte 0  # installed: 0 or 1

# Ctrl-C and Ctrl-Break (interrupt 23h): the run is ended, and the
# interceptor must not outlive it, so it is taken out first. DOS puts this
# vector back itself when the program ends.
  .globl hourgate_break_handler
hourgate_break_handler:
  cli
  xor %bx, %bx
  mov %bx, %ds
  cmpb $0, %cs:hourgate_termhook_state + 1
  je 1f
  mov %cs:hourgate_termhook_saved, %bx
  mov %bx, 0x84
  mov %cs:hourgate_termhook_saved + 2, %bx
  mov %bx, 0x86
  movb $0, %cs:hourgate_termhook_state + 1
1:
  sti
  mov $0x4C00, %ax
  int $0x21

# Critical errors (interrupt 24h), such as a printer that fails while
# standard output goes to it: ignored, so the bytes are lost silently and
# the run goes on, as with a full disk.
  .globl hourgate_critical_handler
hourgate_critical_handler:
  xor %al, %al
  iret
