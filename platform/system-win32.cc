// The system layer on Windows: the raw command line, the console's own
// attributes, and ExitProcess.
#include <windows.h>

#include <new>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/system.h"

namespace hourgate {
namespace {

// The command line after the program's name, split off the way Windows
// does it: a quoted first word ends at its closing quote, an unquoted one
// at the first blank. The rest is kept as typed.
std::wstring_view AfterProgramName(std::wstring_view line) {
  size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    const size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
  }
  return line.substr(i);
}

void WriteAllFile(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(
        bytes.size() > 0x10000000 ? 0x10000000 : bytes.size());
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) {
      return;  // failures lose the bytes silently
    }
    bytes.remove_prefix(written);
  }
}

// The attribute the console had at start, for the Ctrl-C handler.
HANDLE g_console = INVALID_HANDLE_VALUE;
WORD g_start_attribute = 0x07;

BOOL WINAPI RestoreOnBreak(DWORD) {
  SetConsoleTextAttribute(g_console, g_start_attribute);
  return FALSE;  // the default handler then ends the process
}

// The console window: characters with the PC attribute byte, through the
// console's own attributes; glyphs of the PC character set, so control
// bytes show and act on nothing.
class ConsoleScreen final : public Screen {
 public:
  void Open(HANDLE handle) {
    handle_ = handle;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(handle, &info)) {
      start_attribute_ = info.wAttributes;
      start_column_ = info.dwCursorPosition.X + 1;
    }
    current_attribute_ = start_attribute_;
    // Without the console's own wrap the cursor stays in the last column
    // until the next line end, as the console's rules expect; the program
    // writes every wrap as a line end itself.
    if (GetConsoleMode(handle, &start_mode_)) {
      SetConsoleMode(handle, start_mode_ & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT});
    }
    g_console = handle;
    g_start_attribute = start_attribute_;
    SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
  }

  int CursorColumn() override { return start_column_; }

  void Put(uint8_t byte, uint8_t attribute) override {
    if (attribute != current_attribute_) {
      Flush();
      SetConsoleTextAttribute(handle_, attribute);
      current_attribute_ = attribute;
    }
    pending_ += static_cast<wchar_t>(Cp437Glyph(byte));
  }

  void LineEnd() override { pending_ += L"\r\n"; }

  void Flush() override {
    if (pending_.empty()) return;
    DWORD written = 0;
    WriteConsoleW(handle_, pending_.data(), static_cast<DWORD>(pending_.size()),
                  &written, nullptr);
    pending_.clear();
  }

  void Restore() override {
    Flush();
    if (current_attribute_ != start_attribute_) {
      SetConsoleTextAttribute(handle_, start_attribute_);
      current_attribute_ = start_attribute_;
    }
    SetConsoleMode(handle_, start_mode_);
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  WORD start_attribute_ = 0x07;
  WORD current_attribute_ = 0x07;
  DWORD start_mode_ = 0;
  int start_column_ = 1;
  std::wstring pending_;
};

class Win32System final : public System {
 public:
  Win32System() : stdout_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    DWORD mode = 0;
    on_console_ = GetConsoleMode(stdout_, &mode) != 0;
    if (on_console_) screen_.Open(stdout_);
  }

  std::string CommandTail() override {
    const std::wstring_view tail = AfterProgramName(GetCommandLineW());
    if (tail.empty()) return {};
    const int size = WideCharToMultiByte(CP_OEMCP, 0, tail.data(),
                                         static_cast<int>(tail.size()), nullptr,
                                         0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, tail.data(), static_cast<int>(tail.size()),
                        bytes.data(), size, nullptr, nullptr);
    return bytes;
  }

  std::optional<ClockReading> TimeOfDay() override {
    SYSTEMTIME now{};
    GetLocalTime(&now);  // cannot fail
    return ClockReading{now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
  }

  Screen* ScreenOnStdout() override { return on_console_ ? &screen_ : nullptr; }

  int ScreenWidth() override {
    for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
      CONSOLE_SCREEN_BUFFER_INFO info{};
      if (GetConsoleScreenBufferInfo(GetStdHandle(which), &info)) {
        return info.dwSize.X > 0 ? info.dwSize.X : 80;
      }
    }
    return 80;
  }

  void WriteStdout(std::string_view bytes) override {
    if (stdout_ == nullptr || stdout_ == INVALID_HANDLE_VALUE) return;
    WriteAllFile(stdout_, bytes);
  }

  void Exit(uint8_t code) override { ExitProcess(code); }

 private:
  HANDLE stdout_;
  bool on_console_ = false;
  ConsoleScreen screen_;
};

}  // namespace

System& OpenRealSystem(int, char**) {
  alignas(Win32System) static unsigned char storage[sizeof(Win32System)];
  return *new (storage) Win32System();
}

}  // namespace hourgate
