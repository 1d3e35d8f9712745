// The Windows console as the screen: characters in the PC attribute bytes,
// drawn in the console's output code page.
#ifndef HOURGATE_PLATFORM_CONSOLE_WIN32_H_
#define HOURGATE_PLATFORM_CONSOLE_WIN32_H_

#include <windows.h>

#include <cstddef>

#include "platform/win32/code_page-win32.h"
#include "platform/system.h"

namespace hourgate {

class ConsoleScreen final : public Screen {
 public:
  // Takes the console behind handle: its colours, cursor and code page.
  void Open(HANDLE handle);

  int CursorColumn() override { return start_column_; }
  void Put(uint8_t byte, uint8_t attribute) override;
  bool Multibyte() override { return code_page_.multibyte(); }
  CharacterSize Measure(std::string_view bytes) override { return code_page_.Measure(bytes); }
  void LineEnd(uint8_t attribute) override;
  void Flush() override;
  void Restore() override;

  // The console's mode and colour as they were at start.
  void PutBack() const;

 private:
  void DrawRun();  // the bytes of run_ as characters of the code page
  void Pend(const wchar_t* chars, size_t size);

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool colour_ = true;  // attributes are set (no NO_COLOR)
  WORD start_attribute_ = 0x07;
  WORD current_attribute_ = 0x07;
  DWORD start_mode_ = 0;
  CodePage code_page_;  // the console's output code page
  int start_column_ = 1;
  // Printable bytes not yet drawn: at most a row's worth, since every wrap
  // is a line end, a console row has at most 32767 cells, and no character
  // of a cell takes more than four bytes; so a run never ends inside a
  // character.
  char run_[4 * 32768];
  size_t run_size_ = 0;
  // Drawn, not yet written: room for two rows of runs (a byte is at most
  // one UTF-16 unit).
  wchar_t pending_[2 * sizeof run_ + 4];
  size_t pending_size_ = 0;
};

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_CONSOLE_WIN32_H_
