#include "timewindow/tokenizer.h"

namespace hourgate {
namespace {

bool IsSeparator(char c, char previous) {
  const bool after_blank = previous == '\t' || previous == ' ';
  return c == '/' || c == '\t' || c == ' ' || (c == '-' && after_blank);
}

char Raised(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

}  // namespace

void PARSECMD(const CommandTail& tail, int16_t& TIMECOUNT, TokenTable& TIMES,
              int16_t MAXTIMES) {
  TIMECOUNT = 0;
  if (MAXTIMES > kMaxTimes) MAXTIMES = kMaxTimes;  // the table has no more
  bool in_token = false;
  char previous = ' ';
  for (int w = 0; w < tail.count; ++w) {
    if (w > 0) {
      // The blank between two words: a separator, and the previous byte.
      in_token = false;
      previous = ' ';
    }
    char* const word = tail.words[w];
    for (char* at = word;; ++at) {
      const char c = *at;
      if (c == '\0') break;
      if (c == '\r') return;  // a carriage return ends the whole tail
      if (IsSeparator(c, previous)) {
        in_token = false;
      } else {
        if (!in_token) {
          if (TIMECOUNT == MAXTIMES) return;
          ++TIMECOUNT;
          in_token = true;
          TIMES.slot[TIMECOUNT] = std::string_view(at, 0);
        }
        *at = Raised(c);
        const std::string_view token = TIMES.slot[TIMECOUNT];
        TIMES.slot[TIMECOUNT] = std::string_view(token.data(), token.size() + 1);
      }
      previous = c;
    }
  }
}

}  // namespace hourgate
