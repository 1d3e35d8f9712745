#include "platform/win32/console-win32.h"

#include "platform/cp437.h"

namespace hourgate {
namespace {

// Ctrl-C and Ctrl-Break run their handler on a thread of their own. The
// handler puts the console's mode and colour back and from then on owns
// the console: every change the main thread makes is made under the lock,
// and none after the handler has run.
SRWLOCK g_console_lock = SRWLOCK_INIT;
const ConsoleScreen* g_screen = nullptr;
bool g_broken = false;  // the handler has run

BOOL WINAPI RestoreOnBreak(DWORD) {
  AcquireSRWLockExclusive(&g_console_lock);
  g_broken = true;
  if (g_screen != nullptr) g_screen->PutBack();
  ReleaseSRWLockExclusive(&g_console_lock);
  return FALSE;  // the default handler then ends the process
}

// Runs a change of the console unless the break handler owns it.
template <typename Change>
void Guarded(Change change) {
  AcquireSRWLockExclusive(&g_console_lock);
  if (!g_broken) change();
  ReleaseSRWLockExclusive(&g_console_lock);
}

// Bytes that a DOS screen would show as the code page's characters; the
// control bytes show as the PC glyphs, the same in every OEM code page.
bool Printable(uint8_t byte) { return byte >= 0x20 && byte != 0x7F; }

}  // namespace

void ConsoleScreen::Open(HANDLE handle) {
  handle_ = handle;
  // NO_COLOR, set and not empty: the console's own colour throughout.
  wchar_t no_color[2];
  colour_ = GetEnvironmentVariableW(L"NO_COLOR", no_color, 2) == 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(handle, &info)) {
    start_attribute_ = info.wAttributes;
    start_column_ = info.dwCursorPosition.X + 1;
  }
  current_attribute_ = start_attribute_;
  const UINT cp = GetConsoleOutputCP();
  code_page_.Open(cp != 0 ? cp : 437);
  const bool have_mode = GetConsoleMode(handle, &start_mode_) != 0;
  // The handler first, with what it puts back: a break from here on finds
  // the console as it was or puts it back.
  g_screen = this;
  SetConsoleCtrlHandler(RestoreOnBreak, TRUE);
  // Without the console's own wrap the cursor stays in the last column
  // until the next line end, as the console's rules expect; the program
  // writes every wrap as a line end itself.
  if (have_mode) {
    Guarded([&] { SetConsoleMode(handle, start_mode_ & ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT}); });
  }
}

void ConsoleScreen::PutBack() const {
  if (colour_) SetConsoleTextAttribute(handle_, start_attribute_);
  SetConsoleMode(handle_, start_mode_);
}

void ConsoleScreen::Put(uint8_t byte, uint8_t attribute) {
  if (colour_ && attribute != current_attribute_) {
    Flush();
    Guarded([&] { SetConsoleTextAttribute(handle_, attribute); });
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
      MultiByteToWideChar(code_page_.id(), 0, run_, size, pending_ + pending_size_,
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
  Guarded([&] {
    DWORD written = 0;
    WriteConsoleW(handle_, pending_, static_cast<DWORD>(pending_size_), &written, nullptr);
  });
  pending_size_ = 0;
}

void ConsoleScreen::Restore() {
  Flush();
  Guarded([&] { PutBack(); });
  current_attribute_ = start_attribute_;
}

}  // namespace hourgate
