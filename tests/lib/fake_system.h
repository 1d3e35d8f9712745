// A system for tests: a given command tail and clock, standard output kept
// in memory (optionally as a terminal screen, or a screen of the test's
// own), and the exit recorded.
#ifndef HOURGATE_TESTS_FAKE_SYSTEM_H_
#define HOURGATE_TESTS_FAKE_SYSTEM_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/software_term_hook.h"
#include "platform/system.h"
#include "platform/terminal_screen.h"

namespace hourgate {

class FakeSystem final : public SystemWithSoftwareTermHook {
 public:
  struct Options {
    std::string tail = {};
    std::optional<ClockReading> clock = ClockReading{12, 30, 0};
    int width = 80;         // the screen's columns, as the system reports them
    bool terminal = false;  // standard output is a screen
    bool colour = true;     // the terminal takes colour sequences
    bool utf8 = true;       // the terminal's character set is UTF-8
    // When set, the command line is these words (as POSIX hands them
    // over) instead of the one word tail.
    std::vector<std::string> words = {};
    // When set, standard output is this screen instead.
    Screen* screen = nullptr;
  };

  explicit FakeSystem(Options options)
      : SystemWithSoftwareTermHook(&Exit, this),
        options_(std::move(options)),
        screen_(options_.colour, options_.utf8, &AppendScreen, this) {
    if (options_.words.empty()) options_.words.push_back(options_.tail);
    for (std::string& word : options_.words) word_pointers_.push_back(word.data());
  }

  CommandTail ReadCommandTail() override {
    return {word_pointers_.data(), static_cast<int>(word_pointers_.size())};
  }
  std::optional<ClockReading> TimeOfDay() override {
    ++clock_reads;
    return options_.clock;
  }
  Screen* ScreenOnStdout() override {
    if (options_.screen != nullptr) return options_.screen;
    return options_.terminal ? &screen_ : nullptr;
  }
  int ScreenColumns() override {
    ++columns_asked;
    return options_.width;
  }
  void WriteStdout(std::string_view bytes) override {
    ++writes;
    output += bytes;
  }
  void WriteBell() override { WriteStdout("\a"); }

  std::string output;  // every byte that reached standard output, in order
  int writes = 0;      // calls that handed bytes to standard output
  int exits = 0;
  int exit_code = -1;
  int clock_reads = 0;
  int columns_asked = 0;

 private:
  static void Exit(void* context, uint8_t code) {
    auto* self = static_cast<FakeSystem*>(context);
    ++self->exits;
    self->exit_code = code;
  }

  static void AppendScreen(void* context, std::string_view bytes) {
    static_cast<FakeSystem*>(context)->WriteStdout(bytes);
  }

  Options options_;
  std::vector<char*> word_pointers_;
  TerminalScreen screen_;
};

}  // namespace hourgate

#endif  // HOURGATE_TESTS_FAKE_SYSTEM_H_
