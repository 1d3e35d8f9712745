// The PC text screen, through the BIOS video services: characters with
// their attribute bytes at the real cursor, the text area every row but
// the last, and the BIOS cursor left where the output ends.
#ifndef HOURGATE_PLATFORM_SCREEN_DOS_H_
#define HOURGATE_PLATFORM_SCREEN_DOS_H_

#include <cstdint>

#include "platform/system.h"

namespace hourgate {

class DosScreen final : public Screen {
 public:
  // Reads the display from the BIOS data area: columns, rows, the active
  // page and its cursor.
  void Open();

  int columns() const { return columns_; }

  int CursorColumn() override { return column_ + 1; }
  void Put(uint8_t byte, uint8_t attribute) override;
  void LineEnd(uint8_t attribute) override;
  void Flush() override;
  void Restore() override { Flush(); }

 private:
  // A cursor that starts on the last row moves into the text area first:
  // the text area scrolls up one row, as a line end at its bottom would.
  void EnterTextArea(uint8_t attribute);

  uint8_t page_ = 0;
  uint8_t columns_ = 80;
  uint8_t rows_ = 25;
  uint8_t row_ = 0;     // from 0
  uint8_t column_ = 0;  // from 0
  bool entered_ = false;
};

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_SCREEN_DOS_H_
