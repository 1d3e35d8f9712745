#include "platform/dos/screen-dos.h"

#include "platform/dos/services-dos.h"

namespace hourgate {
namespace {

// The BIOS data area.
constexpr uint16_t kBiosData = 0x40;
constexpr uint16_t kColumns = 0x4A;       // word: columns of the display
constexpr uint16_t kVideoMode = 0x49;     // byte
constexpr uint16_t kActivePage = 0x62;    // byte
constexpr uint16_t kLastRow = 0x84;       // byte: rows - 1, EGA and later

// The colours of the standard graphics modes (CGA, PCjr, EGA, VGA); 0 for
// a text mode and for every mode a vendor adds above 13h.
uint16_t GraphicsColours(uint8_t mode) {
  switch (mode) {
    case 0x06: case 0x0F: case 0x11:
      return 2;
    case 0x04: case 0x05: case 0x0A:
      return 4;
    case 0x08: case 0x09: case 0x0D: case 0x0E: case 0x10: case 0x12:
      return 16;
    case 0x13:
      return 256;
    default:
      return 0;
  }
}

}  // namespace

void DosScreen::Open() {
  const uint16_t columns = dos::PeekWord(kBiosData, kColumns);
  columns_ = columns >= 20 && columns <= 255 ? static_cast<uint8_t>(columns) : 80;
  // A CGA or MDA leaves the byte 0: those have 25 rows.
  const uint8_t last_row = dos::PeekByte(kBiosData, kLastRow);
  rows_ = last_row >= 11 && last_row < 255 ? static_cast<uint8_t>(last_row + 1) : 25;
  page_ = dos::PeekByte(kBiosData, kActivePage);
  graphics_colours_ = GraphicsColours(dos::PeekByte(kBiosData, kVideoMode));
  const uint16_t cursor = dos::GetCursor(page_);
  row_ = static_cast<uint8_t>(cursor >> 8);
  column_ = static_cast<uint8_t>(cursor);
  if (row_ >= rows_) row_ = static_cast<uint8_t>(rows_ - 1);
  if (column_ >= columns_) column_ = static_cast<uint8_t>(columns_ - 1);
}

void DosScreen::EnterTextArea(uint8_t attribute) {
  entered_ = true;
  const uint8_t bottom = static_cast<uint8_t>(rows_ - 2);
  if (row_ > bottom) {
    Scroll(attribute);
    row_ = bottom;
  }
}

// A new row is blank in the attribute; in a graphics mode the fill is a
// pixel colour, and the background is black.
void DosScreen::Scroll(uint8_t attribute) {
  const uint8_t fill = graphics_colours_ == 0 ? attribute : 0;
  dos::ScrollUp(static_cast<uint8_t>(rows_ - 2), static_cast<uint8_t>(columns_ - 1), fill);
}

// The foreground in the mode's own colours: with 16 or more the PC's
// first 16, with 4 white (3) and with 2 colour 1, black staying black.
// The blink bit, which a graphics mode would take as "exclusive or", and
// the background bits are left out.
uint8_t DosScreen::CharacterColour(uint8_t attribute) const {
  if (graphics_colours_ == 0) return attribute;
  const uint8_t foreground = attribute & 0x0F;
  if (graphics_colours_ >= 16 || foreground == 0) return foreground;
  return static_cast<uint8_t>(graphics_colours_ - 1);
}

void DosScreen::Put(uint8_t byte, uint8_t attribute) {
  if (!entered_) EnterTextArea(attribute);
  // The console ends the line before a byte past the width; a column past
  // it here is only the cursor's own start, so it is kept in the row.
  if (column_ >= columns_) column_ = static_cast<uint8_t>(columns_ - 1);
  dos::SetCursor(page_, row_, column_);
  dos::PutCharacter(page_, byte, CharacterColour(attribute));
  ++column_;
}

void DosScreen::LineEnd(uint8_t attribute) {
  if (!entered_) EnterTextArea(attribute);
  column_ = 0;
  const uint8_t bottom = static_cast<uint8_t>(rows_ - 2);
  if (row_ < bottom) {
    ++row_;
  } else {
    Scroll(attribute);
  }
}

void DosScreen::Flush() {
  if (!entered_) return;  // nothing shown: the cursor stays as it was
  // After a byte in the last column the console's cursor stands past the
  // width; the BIOS cursor stays in that column.
  const uint8_t column = column_ < columns_ ? column_ : static_cast<uint8_t>(columns_ - 1);
  dos::SetCursor(page_, row_, column);
}

}  // namespace hourgate
