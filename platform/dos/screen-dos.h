// The PC text screen, through the BIOS video services: characters with
// their attribute bytes at the real cursor, the text area every row but
// the last, and the BIOS cursor left where the output ends. In a graphics
// mode the characters are drawn in a colour of the mode on the black
// background.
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
  void Scroll(uint8_t attribute);
  // What the BIOS is handed for a character: the attribute itself in a
  // text mode, in a graphics mode the foreground as a colour of the mode.
  uint8_t CharacterColour(uint8_t attribute) const;

  // The colours of a graphics mode, where the BIOS takes the attribute as
  // a pixel colour (bit 7 as "exclusive or"); 0 in a text mode.
  uint16_t graphics_colours_ = 0;

  uint8_t page_ = 0;
  uint8_t columns_ = 80;
  uint8_t rows_ = 25;
  uint8_t row_ = 0;     // from 0
  uint8_t column_ = 0;  // from 0
  bool entered_ = false;
};

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_SCREEN_DOS_H_
