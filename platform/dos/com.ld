/* HOURGATE.COM: one segment, loaded at offset 100h behind the program
   segment prefix; code, data and BSS, then the stack at the top. */
OUTPUT_FORMAT(binary)
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : { *(.text.start) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : { *(.init_array .init_array.*) *(.ctors .ctors.*) }
  __bss_start = .;
  .bss : { *(.bss .bss.*) *(COMMON) }
  _end = .;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.debug*) }
}
/* Nothing runs before the program: no static constructors. */
ASSERT(SIZEOF(.init_array) == 0, "a static constructor would never run in a .COM")
/* Room above the data for the stack (8 KB at least, checked again at run
   time against what DOS gave). */
ASSERT(_end <= 0xE000, "code and data leave too little of the 64 KB segment for the stack")
