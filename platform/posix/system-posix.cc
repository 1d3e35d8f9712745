// The system layer on Linux and other POSIX systems.
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string_view>

#include "platform/posix/environment-posix.h"
#include "platform/posix/output-posix.h"
#include "platform/posix/signals-posix.h"
#include "platform/posix/system_calls-posix.h"
#include "platform/posix/zone-posix.h"
#include "platform/software_term_hook.h"
#include "platform/system.h"
#include "platform/terminal_screen.h"

namespace hourgate {
namespace {

bool ColourWanted(const Environment& env) {
  if (env.no_color != nullptr && env.no_color[0] != '\0') return false;
  return !(env.term != nullptr && std::string_view(env.term) == "dumb");
}

class PosixSystem final : public SystemWithSoftwareTermHook {
 public:
  PosixSystem(int argc, char** argv)
      : SystemWithSoftwareTermHook(&Exit, nullptr),
        argc_(argc),
        argv_(argv),
        on_terminal_(g_sys.isatty(STDOUT_FILENO) == 1),
        colour_(on_terminal_ && ColourWanted(Env())),
        screen_(colour_, on_terminal_ && CharsetIsUtf8(Env()), &WriteScreen, this) {
    // The return code stays the one chosen, whatever becomes of the output.
    BlockOutputSignals();
    if (colour_) GuardTerminalColours();
  }

  // The arguments themselves, read as if joined by blanks: nothing is
  // copied, and the tokenizer never looks past where it stops.
  CommandTail ReadCommandTail() override {
    return argc_ > 1 ? CommandTail{argv_ + 1, argc_ - 1} : CommandTail{};
  }

  std::optional<ClockReading> TimeOfDay() override {
    timespec now{};
    if (g_sys.clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
    WallClock wall;
    if (!ReadLocalClock(Env().tz, Env().tzdir, now.tv_sec, &wall)) return std::nullopt;
    // An inserted leap second shows as the :59 that it repeats.
    const int64_t rest = wall.seconds % 86400;  // negative before 1970
    const int of_day = static_cast<int>(rest < 0 ? rest + 86400 : rest);
    return ClockReading{of_day / 3600, of_day / 60 % 60, of_day % 60,
                        static_cast<int>(now.tv_nsec / 10000000)};
  }

  Screen* ScreenOnStdout() override { return on_terminal_ ? &screen_ : nullptr; }

  // The terminal's own width; 0 when it does not say.
  int ScreenColumns() override {
    winsize size{};
    return g_sys.ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }

  void WriteStdout(std::string_view bytes) override {
    WriteAll(STDOUT_FILENO, bytes);
  }

  void WriteBell() override { WriteStdout("\a"); }

 private:
  static void Exit(void*, uint8_t code) { _exit(code); }

  // The signal handlers are told of every write to the terminal, before
  // and after: a colour as its bytes go out, the reset as it goes out and
  // once it is out.
  static void WriteScreen(void* context, std::string_view bytes) {
    auto* self = static_cast<PosixSystem*>(context);
    const int attribute = self->screen_.attribute();
    NoteTerminalWrite(attribute);
    NoteTerminalWritten(attribute, WriteAll(STDOUT_FILENO, bytes), bytes.size());
  }

  int argc_;
  char** argv_;
  // The variables, read in one pass when first needed: a run that is not
  // on a terminal and reads no clock never scans the environment.
  const Environment& Env() {
    if (!env_read_) {
      env_ = ReadEnvironment();
      env_read_ = true;
    }
    return env_;
  }

  Environment env_;
  bool env_read_ = false;
  bool on_terminal_;
  bool colour_;  // colour sequences go to the terminal
  TerminalScreen screen_;
};

}  // namespace

System& OpenRealSystem(int argc, char** argv) {
  return MakeRealSystem<PosixSystem>(argc, argv);
}

}  // namespace hourgate
