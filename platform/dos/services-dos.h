// The DOS and BIOS services the DOS layer calls, each one interrupt in
// inline assembly. Real mode: all of the program is in one segment, and
// the few far addresses (the vector table, the BIOS data area) are reached
// through FS, which the compiler never uses.
#ifndef HOURGATE_PLATFORM_SERVICES_DOS_H_
#define HOURGATE_PLATFORM_SERVICES_DOS_H_

#include <cstdint>

namespace hourgate::dos {

// Interrupt 21h, function 30h: AL the major version, AH the minor one
// (0 on DOS 1, which does not know the function).
inline uint16_t Version() {
  uint16_t ax = 0x3000;
  asm volatile("int $0x21" : "+a"(ax) : : "bx", "cx", "cc", "memory");
  return ax;
}

struct DosTime {
  uint8_t hour, minute, second, hundredths;
};

// Function 2Ch: the time of day.
inline DosTime TimeOfDay() {
  uint16_t ax = 0x2C00, cx, dx;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc", "memory");
  return {static_cast<uint8_t>(cx >> 8), static_cast<uint8_t>(cx),
          static_cast<uint8_t>(dx >> 8), static_cast<uint8_t>(dx)};
}

// Function 44h, subfunction 00h: the device information word of a handle,
// or 0 when the call fails.
inline uint16_t DeviceInfo(uint16_t handle) {
  uint16_t ax = 0x4400, dx = 0;
  uint8_t failed;
  asm volatile("int $0x21\n\tsetc %2"
               : "+a"(ax), "+d"(dx), "=qm"(failed)
               : "b"(handle)
               : "cc", "memory");
  return failed ? 0 : dx;
}

// Function 40h: writes to a handle; the number of bytes written, 0 when
// the call fails.
inline uint16_t Write(uint16_t handle, const char* bytes, uint16_t size) {
  uint16_t ax = 0x4000;
  uint8_t failed;
  asm volatile("int $0x21\n\tsetc %1"
               : "+a"(ax), "=qm"(failed)
               : "b"(handle), "c"(size), "d"(bytes)
               : "cc", "memory");
  return failed ? 0 : ax;
}

// Function 06h: direct console output of one byte.
inline void DirectOutput(uint8_t byte) {
  uint16_t ax = 0x0600;
  asm volatile("int $0x21" : "+a"(ax) : "d"(uint16_t{byte}) : "cc", "memory");
}

// Function 25h: points an interrupt vector at an offset of this segment.
inline void SetVector(uint8_t number, const void* handler) {
  const uint16_t ax = static_cast<uint16_t>(0x2500 | number);
  asm volatile("int $0x21" : : "a"(ax), "d"(handler) : "cc", "memory");
}

// Function 4Ch: terminate with a return code, through interrupt 21h's
// vector as it stands.
[[noreturn]] inline void Terminate(uint8_t code) {
  const uint16_t ax = static_cast<uint16_t>(0x4C00 | code);
  asm volatile("int $0x21" : : "a"(ax) : "memory");
  __builtin_unreachable();
}

inline uint16_t CodeSegment() {
  uint16_t cs;
  asm("mov %%cs, %0" : "=r"(cs));
  return cs;
}

inline uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  uint16_t value;
  asm volatile("mov %w1, %%fs\n\tmovw %%fs:(%k2), %w0"
               : "=r"(value)
               : "r"(segment), "r"(uint32_t{offset})
               : "memory");
  return value;
}

inline uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("mov %w1, %%fs\n\tmovb %%fs:(%k2), %b0"
               : "=q"(value)
               : "r"(segment), "r"(uint32_t{offset})
               : "memory");
  return value;
}

inline void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  asm volatile("mov %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
               :
               : "r"(segment), "r"(uint32_t{offset}), "r"(value)
               : "memory");
}

inline void DisableInterrupts() { asm volatile("cli" ::: "memory"); }
inline void EnableInterrupts() { asm volatile("sti" ::: "memory"); }

// The BIOS video services (interrupt 10h). Some BIOSes lose BP on a
// scroll, so every call keeps it.
inline void SetCursor(uint8_t page, uint8_t row, uint8_t column) {
  const uint16_t ax = 0x0200;
  const uint16_t bx = static_cast<uint16_t>(page << 8);
  const uint16_t dx = static_cast<uint16_t>(row << 8 | column);
  asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
               : : "a"(ax), "b"(bx), "d"(dx) : "cc", "memory");
}

// The cursor of a page: row in the high byte, column in the low one.
inline uint16_t GetCursor(uint8_t page) {
  uint16_t ax = 0x0300, dx;
  const uint16_t bx = static_cast<uint16_t>(page << 8);
  asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
               : "+a"(ax), "=d"(dx) : "b"(bx) : "cx", "cc", "memory");
  return dx;
}

// A character with its attribute at the cursor, which does not move.
inline void PutCharacter(uint8_t page, uint8_t byte, uint8_t attribute) {
  const uint16_t ax = static_cast<uint16_t>(0x0900 | byte);
  const uint16_t bx = static_cast<uint16_t>(page << 8 | attribute);
  const uint16_t cx = 1;
  asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
               : : "a"(ax), "b"(bx), "c"(cx) : "cc", "memory");
}

// Scrolls rows 0 to bottom of the active page up by one; the new bottom
// row is blank in the attribute.
inline void ScrollUp(uint8_t bottom, uint8_t right, uint8_t attribute) {
  const uint16_t ax = 0x0601;
  const uint16_t bx = static_cast<uint16_t>(attribute << 8);
  const uint16_t cx = 0;
  const uint16_t dx = static_cast<uint16_t>(bottom << 8 | right);
  asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
               : : "a"(ax), "b"(bx), "c"(cx), "d"(dx) : "cc", "memory");
}

}  // namespace hourgate::dos

#endif  // HOURGATE_PLATFORM_SERVICES_DOS_H_
