// What the DOS test programs share: their command tail, its words, and
// writing a file of findings.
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

}  // namespace hourgate::probe

#endif  // HOURGATE_TESTS_DOS_PROBE_TOOLS_H_
