// Test helper: records each number of its command line with SETERRLEVEL,
// then ends the program; "ask5" instead asks the terminate entry for code
// 5, and "blink" writes a B in colour 16, the first of the blinking ones
// (black, blinking: attribute 80h), on the console. It reads its command
// line through the system, so the same probe runs on POSIX and on DOS
// (where the words are one tail).
#include <cstdint>

#include "front/console.h"
#include "front/exit_status.h"
#include "platform/system.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of the command line, one at a time.
template <typename Fn>
void EachWord(const hourgate::CommandTail& line, Fn fn) {
  for (int w = 0; w < line.count; ++w) {
    const char* at = line.words[w];
    for (;;) {
      while (IsBlank(*at)) ++at;
      if (*at == '\0' || *at == '\r') break;
      const char* start = at;
      while (*at != '\0' && *at != '\r' && !IsBlank(*at)) ++at;
      fn(start, at);
    }
  }
}

// Whether the word is want (lower case letters and digits), in any case.
bool IsWord(const char* start, const char* end, const char* want) {
  for (; start < end; ++start, ++want) {
    if (*want == '\0' || (*start | 0x20) != *want) return false;
  }
  return *want == '\0';
}

int16_t Number(const char* start, const char* end) {
  const bool negative = start < end && *start == '-';
  if (negative) ++start;
  int value = 0;
  for (; start < end && *start >= '0' && *start <= '9'; ++start) {
    value = value * 10 + (*start - '0');
  }
  return static_cast<int16_t>(negative ? -value : value);
}

}  // namespace

int main(int argc, char** argv) {
  hourgate::System& system = hourgate::OpenRealSystem(argc, argv);
  hourgate::Console console(system);
  EachWord(system.ReadCommandTail(), [&](const char* start, const char* end) {
    if (IsWord(start, end, "ask5")) system.Terminate(5);
    if (IsWord(start, end, "blink")) {
      console.SETFOREGROUND(16);
      console.WRITETEXT("B");
      return;
    }
    const int16_t code = Number(start, end);
    hourgate::SETERRLEVEL(system, code);
  });
  hourgate::ENDPROGRAM(system, console);
  return 77;  // never reached
}
