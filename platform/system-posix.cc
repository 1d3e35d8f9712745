// The system layer on Linux and other POSIX systems.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <new>
#include <string_view>

#include "platform/system.h"
#include "platform/terminal_screen.h"

namespace hourgate {
namespace {

// Writes all the bytes, over short writes and interrupted calls; any other
// failure (a full disk, a closed or broken output) loses the rest silently.
void WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

// Set once a colour has reached the terminal, so that a signal that ends
// the process can still put the terminal's own colours back.
volatile sig_atomic_t g_terminal_coloured = 0;

void RestoreColourAndDie(int signal_number) {
  if (g_terminal_coloured) {
    // ESC also cancels a sequence that the signal may have cut short.
    static const char kReset[] = "\x1b[0m";
    ssize_t ignored = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
    (void)ignored;
  }
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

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
        screen_(on_terminal_ && ColourWanted(), &WriteScreen, this) {
    // A reader that went away must not end the process: the return code
    // stays the one chosen.
    signal(SIGPIPE, SIG_IGN);
    if (on_terminal_) {
      for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        signal(s, RestoreColourAndDie);
      }
    }
  }

  std::string CommandTail() override {
    std::string tail;
    for (int i = 1; i < argc_; ++i) {
      if (i > 1) tail += ' ';
      tail += argv_[i];
    }
    return tail;
  }

  ClockReading TimeOfDay() override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
            static_cast<int>(now.tv_nsec / 10'000'000)};
  }

  Screen* ScreenOnStdout() override { return on_terminal_ ? &screen_ : nullptr; }

  int ScreenWidth() override {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO, STDIN_FILENO}) {
      winsize size{};
      if (ioctl(fd, TIOCGWINSZ, &size) == 0) {
        return size.ws_col > 0 ? size.ws_col : 80;
      }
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
    if (self->screen_.coloured()) g_terminal_coloured = 1;
    WriteAll(STDOUT_FILENO, bytes);
  }

  int argc_;
  char** argv_;
  bool on_terminal_;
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
