// Where the program's name ends on a Windows command line, as the C
// runtime finds argv[0]: at the first blank or tab outside quotes, each
// quote toggling. So "a b"\c.exe, a"b c"d.exe, "x.exe" and x.exe are each
// one name, and the command tail starts right after it.
#ifndef HOURGATE_PLATFORM_PROGRAM_NAME_H_
#define HOURGATE_PLATFORM_PROGRAM_NAME_H_

#include <cstddef>
#include <string_view>

namespace hourgate {

template <typename Char>
size_t ProgramNameLength(std::basic_string_view<Char> line) {
  bool quoted = false;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    const Char c = line[i];
    if (c == Char('"')) {
      quoted = !quoted;
    } else if (!quoted && (c == Char(' ') || c == Char('\t'))) {
      break;
    }
  }
  return i;
}

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_PROGRAM_NAME_H_
