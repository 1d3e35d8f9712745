// The system layer on Linux and other POSIX systems.
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <new>
#include <string_view>

#include "platform/output-posix.h"
#include "platform/signals-posix.h"
#include "platform/system.h"
#include "platform/terminal_screen.h"
#include "platform/zone-posix.h"
#include "timewindow/tokenizer.h"

namespace hourgate {
namespace {

bool ColourWanted() {
  const char* no_color = getenv("NO_COLOR");
  if (no_color && no_color[0] != '\0') return false;
  const char* term = getenv("TERM");
  return !(term && std::string_view(term) == "dumb");
}

class PosixSystem final : public System {
 public:
  PosixSystem(int argc, char** argv)
      : argc_(argc),
        argv_(argv),
        on_terminal_(isatty(STDOUT_FILENO) == 1),
        colour_(on_terminal_ && ColourWanted()),
        screen_(colour_, &WriteScreen, this) {
    // The return code stays the one chosen, whatever becomes of the output.
    IgnoreOutputSignals();
    EndQuietlyOnRuntimeFailure();
    if (colour_) GuardTerminalColours();
  }

  // The words joined by blanks, as a command line has them, but only as
  // far as the tokenizer reads: the words after the sixteenth token cost
  // nothing.
  std::string CommandTail() override {
    std::string tail;
    TailExtent extent;
    for (int i = 1; i < argc_ && !extent.done(); ++i) {
      if (i > 1) {
        extent.Take(" ");  // a blank never ends the tail
        tail += ' ';
      }
      const std::string_view word = argv_[i];
      tail.append(word.substr(0, extent.Take(word)));
    }
    return tail;
  }

  std::optional<ClockReading> TimeOfDay() override {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
    const ZoneCheck zone = CheckZone();
    if (zone == ZoneCheck::kUnreadable) return std::nullopt;
    const int hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
    if (zone == ZoneCheck::kUtc) {
      // Worked out here: even gmtime_r has the C library load the zone.
      const long long of_day = (now.tv_sec % 86400 + 86400) % 86400;
      return ClockReading{static_cast<int>(of_day / 3600),
                          static_cast<int>(of_day / 60 % 60),
                          static_cast<int>(of_day % 60), hundredths};
    }
    tm local{};
    if (localtime_r(&now.tv_sec, &local) == nullptr) return std::nullopt;
    return ClockReading{local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec, hundredths};
  }

  Screen* ScreenOnStdout() override { return on_terminal_ ? &screen_ : nullptr; }

  // The terminal's own width on a terminal; redirected output is laid out
  // for 80 columns, whoever runs the script and wherever stderr goes.
  int ScreenWidth() override {
    winsize size{};
    if (on_terminal_ && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
      return size.ws_col;
    }
    return 80;
  }

  void WriteStdout(std::string_view bytes) override {
    WriteAll(STDOUT_FILENO, bytes);
  }

  void Exit(uint8_t code) override { _exit(code); }

 private:
  static void WriteScreen(void* context, std::string_view bytes) {
    auto* self = static_cast<PosixSystem*>(context);
    NoteTerminalColour(self->screen_.attribute());
    WriteAll(STDOUT_FILENO, bytes);
  }

  int argc_;
  char** argv_;
  bool on_terminal_;
  bool colour_;  // colour sequences go to the terminal
  TerminalScreen screen_;
};

}  // namespace

System& OpenRealSystem(int argc, char** argv) {
  // Made in place and never destroyed: the process ends through _exit, and
  // no destructor needs registering at start-up.
  alignas(PosixSystem) static unsigned char storage[sizeof(PosixSystem)];
  return *new (storage) PosixSystem(argc, argv);
}

}  // namespace hourgate
