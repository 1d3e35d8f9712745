#include "platform/console-win32.h"

#include "platform/cp437.h"

namespace hourgate {
namespace {

// The attribute the console had at start, for the Ctrl-C handler.
HANDLE g_console = INVALID_HANDLE_VALUE;
WORD g_start_attribute = 0x07;

BOOL WINAPI RestoreOnBreak(DWORD) {
  SetConsoleTextAttribute(g_console, g_start_attribute);
  return FALSE;  // the default handler then ends the process
}

// Bytes that a DOS screen would show as the code page's characters; the
// control bytes show as the PC glyphs, the same in every OEM code page.
bool Printable(uint8_t byte) { return byte >= 0x20 && byte != 0x7F; }

}  // namespace

void ConsoleScreen::Open(HANDLE handle) {
  handle_ = handle;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(handle, &info)) {
    start_attribute_ = info.wAttributes;
    start_column_ = info.dwCursorPosition.X + 1;
  }
  current_attribute_ = start_attribute_;
  if (const UINT cp = GetConsoleOutputCP(); cp != 0) code_page_ = cp;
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

void ConsoleScreen::Put(uint8_t byte, uint8_t attribute) {
  if (attribute != current_attribute_) {
    Flush();
    SetConsoleTextAttribute(handle_, attribute);
    current_attribute_ = attribute;
  }
  if (Printable(byte)) {
    run_ += static_cast<char>(byte);
  } else {
    DrawRun();
    pending_ += static_cast<wchar_t>(Cp437Glyph(byte));
  }
}

void ConsoleScreen::LineEnd() {
  DrawRun();
  pending_ += L"\r\n";
}

void ConsoleScreen::DrawRun() {
  if (run_.empty()) return;
  const int size = static_cast<int>(run_.size());
  const int chars = MultiByteToWideChar(code_page_, 0, run_.data(), size, nullptr, 0);
  if (chars > 0) {
    const size_t at = pending_.size();
    pending_.resize(at + static_cast<size_t>(chars));
    MultiByteToWideChar(code_page_, 0, run_.data(), size, pending_.data() + at, chars);
  } else {
    // A code page the system cannot convert: the PC's own glyphs.
    for (const char c : run_) pending_ += static_cast<wchar_t>(Cp437Glyph(static_cast<uint8_t>(c)));
  }
  run_.clear();
}

void ConsoleScreen::Flush() {
  DrawRun();
  if (pending_.empty()) return;
  DWORD written = 0;
  WriteConsoleW(handle_, pending_.data(), static_cast<DWORD>(pending_.size()), &written,
                nullptr);
  pending_.clear();
}

void ConsoleScreen::Restore() {
  Flush();
  if (current_attribute_ != start_attribute_) {
    SetConsoleTextAttribute(handle_, start_attribute_);
    current_attribute_ = start_attribute_;
  }
  SetConsoleMode(handle_, start_mode_);
}

}  // namespace hourgate
