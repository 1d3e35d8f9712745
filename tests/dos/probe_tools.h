// What the DOS test programs share: their command tail, its words,
// writing a file of findings, and running a child program.
#ifndef HOURGATE_TESTS_DOS_PROBE_TOOLS_H_
#define HOURGATE_TESTS_DOS_PROBE_TOOLS_H_

#include <cstdint>

#include "platform/dos/services-dos.h"

namespace hourgate::probe {

// The command tail in the program's PSP, ended by a carriage return.
inline const char* Tail() {
  const char* area;
  asm("" : "=r"(area) : "0"(uintptr_t{0x81}));
  return area;
}

inline const char* SkipBlanks(const char* at) {
  while (*at == ' ' || *at == '\t') ++at;
  return at;
}

// Whether the next word is this one (in capitals; the tail's letters in
// either case); at is left after it when it is.
inline bool Word(const char*& at, const char* word) {
  at = SkipBlanks(at);
  const char* p = at;
  for (; *word != '\0'; ++word, ++p) {
    if ((*p & ~0x20) != *word) return false;
  }
  at = p;
  return true;
}

// The next word as a NUL-ended name, in place; at is left after it.
inline char* Name(const char*& at) {
  char* start = const_cast<char*>(SkipBlanks(at));
  char* end = start;
  while (*end != ' ' && *end != '\r' && *end != '\0') ++end;
  if (*end == ' ') *end++ = '\0';
  else *end = '\0';
  at = end;
  return start;
}

// Function 3Ch: creates the file; its handle, or 0.
inline uint16_t Create(const char* name) {
  uint16_t ax = 0x3C00;
  uint8_t failed;
  asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=qm"(failed) : "c"(uint16_t{0}), "d"(name)
               : "cc", "memory");
  return failed ? 0 : ax;
}

// Function 3Eh.
inline void Close(uint16_t handle) {
  uint16_t ax = 0x3E00;
  asm volatile("int $0x21" : "+a"(ax) : "b"(handle) : "cc", "memory");
}

// A file of these bytes; nothing when it cannot be created.
inline void WriteFile(const char* name, const void* bytes, uint16_t size) {
  const uint16_t handle = Create(name);
  if (handle == 0) return;
  dos::Write(handle, static_cast<const char*>(bytes), size);
  Close(handle);
}

// A report of findings, one line each, written to a file at the end.
inline char report[256];
inline uint16_t report_size;

inline void Put(const char* text) {
  while (*text != '\0' && report_size < sizeof report) report[report_size++] = *text++;
}

inline void PutNumber(uint32_t value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0 && report_size < sizeof report) report[report_size++] = digits[--n];
}

inline void WriteReport(const char* name) { WriteFile(name, report, report_size); }

// Function 4Ah on the probe's own block.
inline void Resize(uint16_t paragraphs) {
  uint16_t ax = 0x4A00;
  asm volatile("int $0x21" : "+a"(ax) : "b"(paragraphs) : "cc", "memory");
}

struct ExecBlock {
  uint16_t environment;  // 0: a copy of the probe's
  uint16_t tail_offset, tail_segment;
  uint16_t fcb1_offset, fcb1_segment;
  uint16_t fcb2_offset, fcb2_segment;
};

// The stack pointer across an EXEC.
inline uint16_t saved_sp;

// Function 4B00h: runs a program; 0, or DOS's error code. Some DOS
// versions keep no register but CS and IP, so the stack is put back here.
inline uint16_t Execute(const char* name, const ExecBlock& block) {
  uint16_t ax = 0x4B00;
  uint8_t failed;
  asm volatile(
      "push %%bp\n\tpushw %%ds\n\tpushw %%es\n\t"
      "mov %%sp, %%cs:%[saved]\n\t"
      "int $0x21\n\t"
      "cli\n\tmov %%cs, %%bx\n\tmov %%bx, %%ss\n\tmov %%cs:%[saved], %%sp\n\tsti\n\t"
      "popw %%es\n\tpopw %%ds\n\tpop %%bp\n\tsetc %1"
      : "+a"(ax), "=qm"(failed), [saved] "=m"(saved_sp)
      : "d"(name), "b"(&block)
      : "cx", "si", "di", "cc", "memory");
  return failed ? ax : 0;
}

// Function 4Dh: the return code of the last child.
inline uint8_t ChildCode() {
  uint16_t ax = 0x4D00;
  asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
  return static_cast<uint8_t>(ax);
}

// The rest of the command tail from at, as a child's tail: a count byte,
// the text and a carriage return (tail: 128 bytes).
inline void ChildTail(const char* at, char* tail) {
  at = SkipBlanks(at);
  uint8_t length = 0;
  while (at[length] != '\r' && at[length] != '\0' && length < 126) {
    tail[1 + length] = at[length];
    ++length;
  }
  tail[0] = static_cast<char>(length);
  tail[1 + length] = '\r';
}

}  // namespace hourgate::probe

#endif  // HOURGATE_TESTS_DOS_PROBE_TOOLS_H_
