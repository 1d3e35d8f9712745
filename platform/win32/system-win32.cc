// The system layer on Windows: the command line in the console's code
// page (code_page-win32.cc), the local time, the console
// (console-win32.cc), standard output, and ExitProcess at the bottom of
// the software terminate entry.
#include <windows.h>

#include <string_view>

#include "platform/win32/code_page-win32.h"
#include "platform/win32/console-win32.h"
#include "platform/win32/program_name-win32.h"
#include "platform/software_term_hook.h"
#include "platform/system.h"

namespace hourgate {
namespace {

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

class Win32System final : public SystemWithSoftwareTermHook {
 public:
  Win32System()
      : SystemWithSoftwareTermHook(&Exit, nullptr), stdout_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    DWORD mode = 0;
    on_console_ = GetConsoleMode(stdout_, &mode) != 0;
    if (on_console_) screen_.Open(stdout_);
  }

  // The command line after the program's name, kept as typed, in the
  // bytes of the console's input code page (a DOS program's view), or of
  // the OEM code page when there is no console.
  CommandTail ReadCommandTail() override {
    const std::wstring_view line = GetCommandLineW();
    // The name ends inside the line, so the unchecked cut is in range
    // (substr's check would bring the library's throwing code along).
    std::wstring_view tail = line;
    tail.remove_prefix(ProgramNameLength(line));
    if (tail.empty()) return {};
    UINT code_page = GetConsoleCP();
    if (code_page == 0) code_page = CP_OEMCP;
    // No best fit: a character without an exact form in the code page
    // becomes its default character, as a DOS program would see it, never
    // a look-alike (full-width digits are no time, a Unicode hyphen before
    // D is no switch). The code pages that take no flags (UTF-8 among
    // them) have no best fit to refuse.
    int size = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, tail.data(),
                                   static_cast<int>(tail.size()), tail_, sizeof tail_ - 1,
                                   nullptr, nullptr);
    if (size == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
      size = WideCharToMultiByte(code_page, 0, tail.data(), static_cast<int>(tail.size()),
                                 tail_, sizeof tail_ - 1, nullptr, nullptr);
    }
    tail_[size > 0 ? size : 0] = '\0';
    // In a double-byte code page the tokenizer must know which bytes are
    // the halves of one character.
    input_code_page_.Open(code_page);
    return CommandTail{&tail_word_, 1, input_code_page_.lead_bytes()};
  }

  std::optional<ClockReading> TimeOfDay() override {
    SYSTEMTIME now{};
    GetLocalTime(&now);  // cannot fail
    return ClockReading{now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
  }

  Screen* ScreenOnStdout() override { return on_console_ ? &screen_ : nullptr; }

  // The console's own width; 0 when it does not say.
  int ScreenColumns() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    return GetConsoleScreenBufferInfo(stdout_, &info) ? info.dwSize.X : 0;
  }

  void WriteStdout(std::string_view bytes) override {
    if (stdout_ == nullptr || stdout_ == INVALID_HANDLE_VALUE) return;
    WriteAllFile(stdout_, bytes);
  }

  void WriteBell() override { WriteStdout("\a"); }

 private:
  static void Exit(void*, uint8_t code) { ExitProcess(code); }

  // A command line holds at most 32767 UTF-16 units, each at most four
  // bytes in any code page.
  char tail_[4 * 32768];
  char* tail_word_ = tail_;
  CodePage input_code_page_;
  HANDLE stdout_;
  bool on_console_ = false;
  ConsoleScreen screen_;
};

}  // namespace

System& OpenRealSystem(int, char**) { return MakeRealSystem<Win32System>(); }

}  // namespace hourgate
