// The command-tail tokenizer: reads the tail and splits it into the token
// table, keeping at most MAXTIMES tokens.
#ifndef HOURGATE_TIMEWINDOW_TOKENIZER_H_
#define HOURGATE_TIMEWINDOW_TOKENIZER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hourgate {

constexpr int16_t kMaxTimes = 16;

// The token table: slots 0 to 16; slot 0 is never written. Each token is a
// run of the command tail, so the slots view the tail the driver keeps.
struct TokenTable {
  std::array<std::string_view, kMaxTimes + 1> slot{};

  // Slots past the table read as empty, so a pair can never read outside it.
  std::string_view operator[](int index) const {
    return index >= 0 && index <= kMaxTimes ? slot[index] : std::string_view();
  }
};

// The reading rules: leading spaces skipped, a to z raised to A to Z, the
// text ending at the first carriage return or NUL.
std::string READTAIL(std::string_view raw);

// Splits a tail read by READTAIL into TIMES slots 1 to TIMECOUNT. Separators
// are "/", tab and space, and "-" right after a tab or a space (or first).
// Scanning stops where token MAXTIMES + 1 would begin.
void PARSECMD(std::string_view tail, int16_t& TIMECOUNT, TokenTable& TIMES,
              int16_t MAXTIMES);

// How much of a raw command line the tokenizer reads, told a piece at a
// time: it ends at a carriage return or a NUL, or where token kMaxTimes + 1
// would begin. A system layer feeds the words of a long command line through
// it and keeps only what it takes, so ignored input costs no memory.
class TailExtent {
 public:
  // The number of leading bytes of the piece that the tokenizer reads: all
  // of them, unless the tail ends inside the piece.
  size_t Take(std::string_view piece);
  // True once nothing more can be read.
  bool done() const { return done_; }

 private:
  int tokens_ = 0;
  bool in_token_ = false;
  bool done_ = false;
  char previous_ = ' ';
};

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_TOKENIZER_H_
