// A DOS test program: sets up the screen before a run of HOURGATE.COM and
// reads it back after, for the DOSBox tests. One command a run:
//   DOSTOOL MODE n       video mode n (1: 40 x 25 colour, 3: 80 x 25)
//   DOSTOOL CLS          blank screen in attribute 07h, cursor at the top
//   DOSTOOL CUR r c      cursor to row r, column c (from 0)
//   DOSTOOL FILL         every row full of its own letter in attribute 1Eh,
//                        the cursor at column 0 of the last row
//   DOSTOOL DUMP file    the cursor column and row, the columns and rows,
//                        then every cell (byte, attribute) of page 0
//   DOSTOOL GDUMP file   a graphics mode's screen: the mode, columns,
//                        rows, character height, cursor column and row,
//                        width and height in pixels (words), the glyphs of
//                        characters 0 to 127 (interrupt 43h's font), then
//                        every pixel's colour, one byte each, row by row
//                        (modes 04h, 06h, 12h and 13h)
//   DOSTOOL VEC file     interrupt 21h's vector (offset, segment)
//   DOSTOOL CTRLC        a Ctrl-C typed ahead, in the BIOS keyboard buffer
//   DOSTOOL TICKS n      the BIOS tick count (40:6Ch) set to n, which may be
//                        past a day's 1800B0h, with the timer's interrupt
//                        masked so that nothing counts on or wraps it at
//                        midnight; DOSTOOL TICKS with no number unmasks it
#include <cstdint>

#include "platform/dos/services-dos.h"
#include "tests/dos/probe_tools.h"

namespace {

using namespace hourgate;
using probe::Close;
using probe::Create;
using probe::Name;
using probe::SkipBlanks;
using probe::Tail;
using probe::Word;
using probe::WriteFile;

int32_t Number(const char*& at) {
  at = SkipBlanks(at);
  int32_t value = 0;
  while (*at >= '0' && *at <= '9') value = value * 10 + (*at++ - '0');
  return value;
}

// The timer's line, IRQ 0, masked or unmasked at the first interrupt
// controller (port 21h).
void MaskTimer(bool masked) {
  uint8_t mask;
  asm volatile("inb $0x21, %%al" : "=a"(mask));
  mask = static_cast<uint8_t>(masked ? mask | 1 : mask & ~1);
  asm volatile("outb %%al, $0x21" : : "a"(mask));
}

void Video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  asm volatile("push %%bp\n\tint $0x10\n\tpop %%bp"
               : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx) : : "cc", "memory");
}

uint8_t cells[2 * 132 * 60 + 4];

void SelectReadPlane(uint8_t plane) {
  asm volatile("outb %%al, %%dx" : : "a"(uint8_t{4}), "d"(uint16_t{0x3CE}));
  asm volatile("outb %%al, %%dx" : : "a"(plane), "d"(uint16_t{0x3CF}));
}

// One pixel's colour, read back from video memory.
uint8_t Pixel(uint8_t mode, uint16_t x, uint16_t y) {
  const uint16_t cga_row = static_cast<uint16_t>((y & 1) * 0x2000 + (y >> 1) * 80);
  switch (mode) {
    case 0x04:
      return static_cast<uint8_t>(
          dos::PeekByte(0xB800, static_cast<uint16_t>(cga_row + x / 4)) >> (6 - 2 * (x % 4)) & 3);
    case 0x06:
      return static_cast<uint8_t>(
          dos::PeekByte(0xB800, static_cast<uint16_t>(cga_row + x / 8)) >> (7 - x % 8) & 1);
    case 0x13:
      return dos::PeekByte(0xA000, static_cast<uint16_t>(y * 320 + x));
    default: {  // 12h: four planes
      uint8_t colour = 0;
      for (uint8_t plane = 0; plane < 4; ++plane) {
        SelectReadPlane(plane);
        const uint8_t bits = dos::PeekByte(0xA000, static_cast<uint16_t>(y * 80 + x / 8));
        colour = static_cast<uint8_t>(colour | (bits >> (7 - x % 8) & 1) << plane);
      }
      return colour;
    }
  }
}

void GraphicsDump(const char* name, uint8_t columns, uint8_t rows) {
  const uint8_t mode = dos::PeekByte(0x40, 0x49);
  const uint8_t height = mode == 0x12 ? static_cast<uint8_t>(dos::PeekWord(0x40, 0x85)) : 8;
  const uint16_t width = static_cast<uint16_t>(columns * 8);
  const uint16_t lines = static_cast<uint16_t>(rows * height);
  const uint16_t cursor = dos::GetCursor(0);
  const uint16_t handle = Create(name);
  if (handle == 0) return;
  uint8_t head[10] = {mode, columns, rows, height, static_cast<uint8_t>(cursor),
                      static_cast<uint8_t>(cursor >> 8), static_cast<uint8_t>(width),
                      static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(lines),
                      static_cast<uint8_t>(lines >> 8)};
  dos::Write(handle, reinterpret_cast<const char*>(head), sizeof head);
  const uint16_t font_offset = dos::PeekWord(0, 0x43 * 4);
  const uint16_t font_segment = dos::PeekWord(0, 0x43 * 4 + 2);
  const uint16_t font_size = static_cast<uint16_t>(128 * height);
  for (uint16_t i = 0; i < font_size; ++i) {
    cells[i] = dos::PeekByte(font_segment, static_cast<uint16_t>(font_offset + i));
  }
  dos::Write(handle, reinterpret_cast<const char*>(cells), font_size);
  for (uint16_t y = 0; y < lines; ++y) {
    for (uint16_t x = 0; x < width; ++x) cells[x] = Pixel(mode, x, y);
    dos::Write(handle, reinterpret_cast<const char*>(cells), width);
  }
  Close(handle);
}

}  // namespace

int main(int, char**) {
  const char* at = Tail();
  const uint8_t columns = static_cast<uint8_t>(dos::PeekWord(0x40, 0x4A));
  const uint8_t last = dos::PeekByte(0x40, 0x84);
  const uint8_t rows = last >= 11 ? static_cast<uint8_t>(last + 1) : 25;
  if (Word(at, "MODE")) {
    Video(static_cast<uint16_t>(Number(at)), 0, 0, 0);
  } else if (Word(at, "CLS")) {
    Video(0x0600, 0x0700, 0, static_cast<uint16_t>((rows - 1) << 8 | (columns - 1)));
    Video(0x0200, 0, 0, 0);
  } else if (Word(at, "CUR")) {
    const int row = Number(at);
    const int column = Number(at);
    Video(0x0200, 0, 0, static_cast<uint16_t>(row << 8 | column));
  } else if (Word(at, "FILL")) {
    for (int row = 0; row < rows; ++row) {
      Video(0x0200, 0, 0, static_cast<uint16_t>(row << 8));
      Video(static_cast<uint16_t>(0x0900 | ('A' + row)), 0x1E, columns, 0);
    }
    Video(0x0200, 0, 0, static_cast<uint16_t>((rows - 1) << 8));
  } else if (Word(at, "GDUMP")) {
    GraphicsDump(Name(at), columns, rows);
  } else if (Word(at, "DUMP")) {
    const char* name = Name(at);
    const uint16_t cursor = dos::GetCursor(0);
    cells[0] = static_cast<uint8_t>(cursor);
    cells[1] = static_cast<uint8_t>(cursor >> 8);
    cells[2] = columns;
    cells[3] = rows;
    const uint16_t size = static_cast<uint16_t>(2 * columns * rows);
    for (uint16_t i = 0; i < size && i + 4u < sizeof cells; ++i) {
      cells[4 + i] = dos::PeekByte(0xB800, i);
    }
    WriteFile(name, cells, static_cast<uint16_t>(size + 4));
  } else if (Word(at, "CTRLC")) {
    // The keyboard buffer: head and tail offsets at 40:1Ah and 40:1Ch,
    // words of (scan code, character) from 40:1Eh to 40:3Dh.
    const uint16_t tail = dos::PeekWord(0x40, 0x1C);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= 0x3E) next = 0x1E;
    dos::PokeWord(0x40, tail, 0x2E03);  // scan code of C, character 03h
    dos::PokeWord(0x40, 0x1C, next);
  } else if (Word(at, "TICKS")) {
    const char first = *SkipBlanks(at);
    if (first < '0' || first > '9') {
      MaskTimer(false);
    } else {
      const uint32_t ticks = static_cast<uint32_t>(Number(at));
      MaskTimer(true);
      dos::PokeWord(0x40, 0x6C, static_cast<uint16_t>(ticks));
      dos::PokeWord(0x40, 0x6E, static_cast<uint16_t>(ticks >> 16));
    }
  } else if (Word(at, "VEC")) {
    const char* name = Name(at);
    uint8_t vector[4];
    for (uint16_t i = 0; i < 4; ++i) vector[i] = dos::PeekByte(0, static_cast<uint16_t>(0x84 + i));
    WriteFile(name, vector, 4);
  }
  return 0;
}
