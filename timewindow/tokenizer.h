// The command-tail tokenizer: reads the tail and splits it into the token
// table, keeping at most MAXTIMES tokens.
#ifndef HOURGATE_TIMEWINDOW_TOKENIZER_H_
#define HOURGATE_TIMEWINDOW_TOKENIZER_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "base/command_tail.h"

namespace hourgate {

constexpr int16_t kMaxTimes = 16;

// The token table: slots 0 to 16; slot 0 is never written. Each token views
// the bytes of the tail, which must outlive the table.
struct TokenTable {
  std::array<std::string_view, kMaxTimes + 1> slot{};

  // Slots past the table read as empty, so a pair can never read outside it.
  std::string_view operator[](int index) const {
    return index >= 0 && index <= kMaxTimes ? slot[index] : std::string_view();
  }
};

// Splits the tail into TIMES slots 1 to TIMECOUNT, reading it by the tail's
// rules: it ends at the first carriage return or NUL, and a to z count as A
// to Z (raised in place in the kept tokens). Separators are "/", tab and
// space, and "-" right after a tab or a space (or first). Scanning stops
// where token MAXTIMES + 1 would begin.
void PARSECMD(const CommandTail& tail, int16_t& TIMECOUNT, TokenTable& TIMES,
              int16_t MAXTIMES);

}  // namespace hourgate

#endif  // HOURGATE_TIMEWINDOW_TOKENIZER_H_
