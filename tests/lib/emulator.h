// The command that starts a built program: the program itself, or, in a
// cross build, the emulator that runs it (HOURGATE_EMULATOR, its words
// separated by "|").
#ifndef HOURGATE_TESTS_EMULATOR_H_
#define HOURGATE_TESTS_EMULATOR_H_

#include <string>
#include <string_view>
#include <vector>

namespace hourgate::test {

inline std::vector<std::string> CommandFor(const std::string& program) {
  std::vector<std::string> command;
#ifdef HOURGATE_EMULATOR
  std::string_view words = HOURGATE_EMULATOR;
  while (!words.empty()) {
    const size_t end = words.find('|');
    if (end != 0) command.emplace_back(words.substr(0, end));
    if (end == std::string_view::npos) break;
    words.remove_prefix(end + 1);
  }
#endif
  command.push_back(program);
  return command;
}

}  // namespace hourgate::test

#endif  // HOURGATE_TESTS_EMULATOR_H_
