#include "timewindow/tokenizer.h"

namespace hourgate {

namespace {

// The separator rule, shared by the split and by the extent scanner.
bool IsSeparator(char c, char previous) {
  const bool after_blank = previous == '\t' || previous == ' ';
  return c == '/' || c == '\t' || c == ' ' || (c == '-' && after_blank);
}

}  // namespace

std::string READTAIL(std::string_view raw) {
  size_t start = 0;
  while (start < raw.size() && raw[start] == ' ') ++start;
  size_t end = start;
  while (end < raw.size() && raw[end] != '\r' && raw[end] != '\0') ++end;
  std::string tail(raw.substr(start, end - start));
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return tail;
}

void PARSECMD(std::string_view tail, int16_t& TIMECOUNT, TokenTable& TIMES,
              int16_t MAXTIMES) {
  TIMECOUNT = 0;
  if (MAXTIMES > kMaxTimes) MAXTIMES = kMaxTimes;  // the table has no more
  bool in_token = false;
  char previous = ' ';
  size_t token_start = 0;
  for (size_t pos = 0; pos < tail.size(); ++pos) {
    const char c = tail[pos];
    if (IsSeparator(c, previous)) {
      in_token = false;
    } else {
      if (!in_token) {
        if (TIMECOUNT == MAXTIMES) return;
        ++TIMECOUNT;
        in_token = true;
        token_start = pos;
      }
      TIMES.slot[TIMECOUNT] = tail.substr(token_start, pos + 1 - token_start);
    }
    previous = c;
  }
}

size_t TailExtent::Take(std::string_view piece) {
  for (size_t pos = 0; pos < piece.size(); ++pos) {
    if (done_) return pos;
    const char c = piece[pos];
    if (c == '\r' || c == '\0') {
      done_ = true;
      return pos;
    }
    if (IsSeparator(c, previous_)) {
      in_token_ = false;
    } else if (!in_token_) {
      if (tokens_ == kMaxTimes) {
        done_ = true;
        return pos;
      }
      ++tokens_;
      in_token_ = true;
    }
    previous_ = c;
  }
  return piece.size();
}

}  // namespace hourgate
