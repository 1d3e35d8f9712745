#include "timewindow/tokenizer.h"

#include "base/double_byte.h"

namespace hourgate {
namespace {

// What a byte is to the scan, looked up in one table.
enum ByteClass : uint8_t {
  kTokenByte,  // kept in a token as it is
  kLowerCase,  // a to z: kept raised to A to Z
  kBlank,      // tab and space: separators, and a "-" after them is one
  kSlash,      // "/": a separator
  kMinus,      // "-": a separator only after a blank
  kEnd,        // NUL ends the word; CR ends the whole tail
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLowerCase;
  classes['\t'] = classes[' '] = kBlank;
  classes['/'] = kSlash;
  classes['-'] = kMinus;
  classes['\0'] = classes['\r'] = kEnd;
  return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

}  // namespace

void PARSECMD(const CommandTail& tail, int16_t& TIMECOUNT, TokenTable& TIMES,
              int16_t MAXTIMES) {
  // Kept in locals: the bytes written back may alias anything.
  const int capacity = MAXTIMES > kMaxTimes ? kMaxTimes : MAXTIMES;
  int count = 0;
  std::string_view* const slot = TIMES.slot.data();
  const uint8_t* const lead = tail.lead_bytes;
  const char* token = nullptr;  // the start of the open token, if any
  bool after_blank = true;      // the previous byte was a tab or a space
  for (int w = 0; w < tail.count; ++w) {
    char* at = tail.words[w];
    for (;; ++at) {
      const uint8_t kind = kClasses[static_cast<uint8_t>(*at)];
      // The usual byte first: one of a token's.
      if (kind <= kLowerCase || (kind == kMinus && !after_blank)) {
        if (token == nullptr) {
          if (count == capacity) {
            TIMECOUNT = static_cast<int16_t>(count);
            return;
          }
          ++count;
          token = at;
        }
        if (kind == kLowerCase) {
          *at = static_cast<char>(*at - 0x20);
        } else if (lead != nullptr && lead[static_cast<uint8_t>(*at)] != 0 &&
                   IsTrailByte(static_cast<uint8_t>(at[1]))) {
          ++at;  // the second half goes with it, as it is
        }
        after_blank = false;
        continue;
      }
      if (kind == kEnd) break;
      // A separator.
      if (token != nullptr) slot[count] = std::string_view(token, at - token);
      token = nullptr;
      after_blank = kind == kBlank;
    }
    if (token != nullptr) slot[count] = std::string_view(token, at - token);
    if (*at == '\r') break;  // a carriage return ends the whole tail
    // The blank between two words: a separator, and the previous byte.
    token = nullptr;
    after_blank = true;
  }
  TIMECOUNT = static_cast<int16_t>(count);
}

}  // namespace hourgate
