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
    if (run_size_ == sizeof run_) DrawRun();
    run_[run_size_++] = static_cast<char>(byte);
  } else {
    DrawRun();
    const wchar_t glyph = static_cast<wchar_t>(Cp437Glyph(byte));
    Pend(&glyph, 1);
  }
}

void ConsoleScreen::LineEnd(uint8_t /*attribute*/) {
  DrawRun();
  Pend(L"\r\n", 2);
}

void ConsoleScreen::Pend(const wchar_t* chars, size_t size) {
  if (sizeof pending_ / sizeof pending_[0] - pending_size_ < size) Flush();
  for (size_t i = 0; i < size; ++i) pending_[pending_size_ + i] = chars[i];
  pending_size_ += size;
}

void ConsoleScreen::DrawRun() {
  if (run_size_ == 0) return;
  const int size = static_cast<int>(run_size_);
  run_size_ = 0;
  constexpr size_t kCapacity = sizeof pending_ / sizeof pending_[0];
  if (kCapacity - pending_size_ < static_cast<size_t>(size)) Flush();
  const int chars =
      MultiByteToWideChar(code_page_, 0, run_, size, pending_ + pending_size_,
                          static_cast<int>(kCapacity - pending_size_));
  if (chars > 0) {
    pending_size_ += static_cast<size_t>(chars);
    return;
  }
  // A code page the system cannot convert: the PC's own glyphs.
  for (int i = 0; i < size; ++i) {
    const wchar_t glyph = static_cast<wchar_t>(Cp437Glyph(static_cast<uint8_t>(run_[i])));
    Pend(&glyph, 1);
  }
}

void ConsoleScreen::Flush() {
  DrawRun();
  if (pending_size_ == 0) return;
  DWORD written = 0;
  WriteConsoleW(handle_, pending_, static_cast<DWORD>(pending_size_), &written, nullptr);
  pending_size_ = 0;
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
