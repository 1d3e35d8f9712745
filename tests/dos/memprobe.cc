// A DOS test program: runs HOURGATE.COM in a hole of memory of a chosen
// size, then checks that the run left every byte outside its block alone.
//   MEMPROBE size report tail...
// size is the hole in paragraphs (hexadecimal), report the file for the
// findings, and the rest of the line the command tail for HOURGATE.COM,
// whose output goes where the probe's own does.
//
// The probe keeps 64 KB for itself, takes the hole, then every other free
// block (so the hole is the largest one, which DOS gives a .COM), fills the
// start of the block right after the hole with a pattern, frees the hole
// and runs NOTHING.COM, then HOURGATE.COM. Afterwards it walks the memory-block chain, checks
// the pattern, frees its blocks and counts the free memory again. The
// report holds one line a finding:
//   EXEC ok | EXEC error n        RC n (the child's return code)
//   CHAIN ok | CHAIN broken       PATTERN ok | PATTERN changed
//   FREE ok | FREE error n        MEMORY same | MEMORY before n after m
//   BLOCK n
// (MEMORY compares the largest free block before and after, in paragraphs;
// BLOCK gives the size of the block DOS gave HOURGATE.COM in the hole, in
// paragraphs)
#include <cstdint>

#include "platform/dos/services-dos.h"
#include "tests/dos/probe_tools.h"

namespace {

using namespace hourgate;
using probe::ChildCode;
using probe::ExecBlock;
using probe::Execute;
using probe::Name;
using probe::Put;
using probe::PutNumber;
using probe::Resize;
using probe::SkipBlanks;
using probe::Tail;
using probe::WriteReport;

uint16_t HexNumber(const char*& at) {
  at = SkipBlanks(at);
  uint16_t value = 0;
  for (;; ++at) {
    const char c = static_cast<char>(*at | 0x20);
    if (c >= '0' && c <= '9') {
      value = static_cast<uint16_t>(value << 4 | (c - '0'));
    } else if (c >= 'a' && c <= 'f') {
      value = static_cast<uint16_t>(value << 4 | (c - 'a' + 10));
    } else {
      return value;
    }
  }
}

// Function 48h: a block of paragraphs. On failure, the largest free block's
// size instead, and false.
bool Allocate(uint16_t paragraphs, uint16_t& segment_or_largest) {
  uint16_t ax = 0x4800, bx = paragraphs;
  uint8_t failed;
  asm volatile("int $0x21\n\tsetc %2" : "+a"(ax), "+b"(bx), "=qm"(failed) : : "cc", "memory");
  segment_or_largest = failed ? bx : ax;
  return !failed;
}

uint16_t LargestFree() {
  uint16_t largest = 0;
  Allocate(0xFFFF, largest);
  return largest;
}

// Function 49h: frees a block; 0, or DOS's error code.
uint16_t Free(uint16_t segment) {
  uint16_t ax = 0x4900;
  uint8_t failed;
  asm volatile("pushw %%es\n\tmov %w2, %%es\n\tint $0x21\n\tpopw %%es\n\tsetc %1"
               : "+a"(ax), "=qm"(failed) : "r"(segment) : "cc", "memory");
  return failed ? ax : 0;
}

// Function 52h: the first memory-block header, the word in front of the
// list of lists.
uint16_t FirstHeader() {
  uint16_t segment, offset;
  asm volatile("pushw %%es\n\tmov $0x5200, %%ax\n\tint $0x21\n\tmov %%es, %0\n\tpopw %%es"
               : "=r"(segment), "=b"(offset) : : "ax", "cc", "memory");
  return dos::PeekWord(segment, static_cast<uint16_t>(offset - 2));
}

// Walks the chain of headers: every one an "M" up to a last "Z". The free
// paragraphs (owner 0) are counted.
bool WalkChain(uint32_t& free_paragraphs) {
  free_paragraphs = 0;
  uint16_t header = FirstHeader();
  for (int steps = 0; steps < 4096; ++steps) {
    const uint8_t kind = dos::PeekByte(header, 0);
    if (kind != 'M' && kind != 'Z') return false;
    const uint16_t size = dos::PeekWord(header, 3);
    if (dos::PeekWord(header, 1) == 0) free_paragraphs += size;
    if (kind == 'Z') return true;
    header = static_cast<uint16_t>(header + size + 1);
  }
  return false;
}

constexpr uint16_t kPatternWords = 0x8000;  // the first 64 KB after the hole
constexpr uint16_t kPattern = 0xA55A;

char child_tail[130];
uint8_t loader_writes[kPatternWords / 8], run_writes[kPatternWords / 8];

void FillPattern(uint16_t segment, uint16_t words) {
  for (uint16_t w = 0; w < words; ++w) {
    dos::PokeWord(static_cast<uint16_t>(segment + (w >> 3)), static_cast<uint16_t>((w & 7) * 2),
                  kPattern);
  }
}

// One bit a word: set where the pattern no longer stands.
void MarkChanged(uint16_t segment, uint16_t words, uint8_t* bits) {
  for (uint16_t w = 0; w < words; ++w) {
    const bool changed = dos::PeekWord(static_cast<uint16_t>(segment + (w >> 3)),
                                       static_cast<uint16_t>((w & 7) * 2)) != kPattern;
    if (changed) bits[w >> 3] = static_cast<uint8_t>(bits[w >> 3] | 1 << (w & 7));
  }
}
uint16_t blocks[32];

// The size of the block DOS gave HOURGATE.COM in the hole: the header in
// front of the program segment prefix (which begins with INT 20h, CD 20).
// DOS may join the child's blocks into one free block at its end, but the
// bytes of the old header stay; before it may stand DOS's copy of the
// environment, or nothing (a DOS that puts the copy elsewhere).
void PutProgramBlock(uint16_t hole_segment, uint16_t hole) {
  Put("BLOCK");
  const uint16_t searched = hole < 0x400 ? hole : 0x400;
  for (uint16_t p = 0; p < searched; ++p) {
    const auto segment = static_cast<uint16_t>(hole_segment + p);
    const uint8_t kind = dos::PeekByte(static_cast<uint16_t>(segment - 1), 0);
    if ((kind == 'M' || kind == 'Z') && dos::PeekWord(segment, 0) == 0x20CD) {
      Put(" ");
      PutNumber(dos::PeekWord(static_cast<uint16_t>(segment - 1), 3));
      break;
    }
  }
  Put("\r\n");
}

}  // namespace

int main(int, char**) {
  const char* at = Tail();
  const uint16_t hole = HexNumber(at);
  const char* report_name = Name(at);
  probe::ChildTail(at, child_tail);

  Resize(0x1000);
  const uint16_t largest_before = LargestFree();

  // The hole first, then everything else, the block after the hole first.
  uint16_t hole_segment = 0;
  if (!Allocate(hole, hole_segment)) {
    Put("HOLE unavailable\r\n");
    WriteReport(report_name);
    return 0;
  }
  int count = 0;
  for (uint16_t largest = LargestFree(); largest > 0 && count < 32; largest = LargestFree()) {
    if (!Allocate(largest, blocks[count])) break;
    ++count;
  }
  const uint16_t after = static_cast<uint16_t>(hole_segment + hole + 1);
  bool after_is_ours = false;
  for (int i = 0; i < count; ++i) after_is_ours |= blocks[i] == after;
  uint16_t pattern_words = 0;
  if (after_is_ours) {
    const uint16_t size = dos::PeekWord(static_cast<uint16_t>(after - 1), 3);
    pattern_words = size >= kPatternWords / 8 ? kPatternWords : static_cast<uint16_t>(size * 8);
  }
  Free(hole_segment);

  // NOTHING.COM, which only ends, shows what DOS itself writes there in
  // loading a program (the .COM's first stack words); HOURGATE.COM may
  // write nothing else.
  const uint16_t cs = dos::CodeSegment();
  const auto tail_offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(child_tail));
  const ExecBlock block{0, tail_offset, cs, 0x5C, cs, 0x6C, cs};
  FillPattern(after, pattern_words);
  const uint16_t control_error = Execute("NOTHING.COM", block);
  MarkChanged(after, pattern_words, loader_writes);
  FillPattern(after, pattern_words);
  const uint16_t exec_error = Execute("HOURGATE.COM", block);
  PutProgramBlock(hole_segment, hole);
  if (exec_error == 0) {
    Put("EXEC ok\r\nRC ");
    PutNumber(ChildCode());
    Put("\r\n");
  } else {
    Put("EXEC error ");
    PutNumber(exec_error);
    Put("\r\n");
  }
  uint16_t changed = 0, first_changed = 0, loader = 0;
  for (uint16_t w = 0; w < pattern_words; ++w) {
    if (loader_writes[w >> 3] >> (w & 7) & 1) ++loader;
  }
  MarkChanged(after, pattern_words, run_writes);
  for (uint16_t w = 0; w < pattern_words; ++w) {
    if ((run_writes[w >> 3] & ~loader_writes[w >> 3]) >> (w & 7) & 1) {
      if (changed++ == 0) first_changed = w;
    }
  }
  if (control_error != 0 || pattern_words == 0) {
    Put("PATTERN unchecked\r\n");
  } else if (changed == 0) {
    Put("PATTERN ok\r\n");
  } else {
    Put("PATTERN changed ");
    PutNumber(changed);
    Put(" words from byte ");
    PutNumber(2u * first_changed);
    Put("\r\n");
  }
  Put("LOADER ");
  PutNumber(loader);
  Put(" words\r\n");

  uint32_t free_paragraphs = 0;
  Put(WalkChain(free_paragraphs) ? "CHAIN ok\r\n" : "CHAIN broken\r\n");
  uint16_t free_error = 0;
  for (int i = 0; i < count; ++i) {
    const uint16_t error = Free(blocks[i]);
    if (free_error == 0) free_error = error;
  }
  if (free_error == 0) {
    Put("FREE ok\r\n");
  } else {
    Put("FREE error ");
    PutNumber(free_error);
    Put("\r\n");
  }
  uint32_t free_after = 0;
  const bool chain_after = WalkChain(free_after);
  const uint16_t largest_after = LargestFree();
  if (chain_after && largest_after == largest_before) {
    Put("MEMORY same\r\n");
  } else {
    Put("MEMORY before ");
    PutNumber(largest_before);
    Put(" after ");
    PutNumber(largest_after);
    Put("\r\n");
  }
  WriteReport(report_name);
  return 0;
}
