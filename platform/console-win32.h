// The Windows console as the screen: characters in the PC attribute bytes,
// drawn in the console's output code page.
#ifndef HOURGATE_PLATFORM_CONSOLE_WIN32_H_
#define HOURGATE_PLATFORM_CONSOLE_WIN32_H_

#include <windows.h>

#include <string>

#include "platform/system.h"

namespace hourgate {

class ConsoleScreen final : public Screen {
 public:
  // Takes the console behind handle: its colours, cursor and code page.
  void Open(HANDLE handle);

  int CursorColumn() override { return start_column_; }
  void Put(uint8_t byte, uint8_t attribute) override;
  void LineEnd() override;
  void Flush() override;
  void Restore() override;

 private:
  void DrawRun();  // the bytes of run_ as characters of the code page

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  WORD start_attribute_ = 0x07;
  WORD current_attribute_ = 0x07;
  DWORD start_mode_ = 0;
  UINT code_page_ = 437;
  int start_column_ = 1;
  std::string run_;       // printable bytes not yet drawn
  std::wstring pending_;  // drawn, not yet written
};

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_CONSOLE_WIN32_H_
