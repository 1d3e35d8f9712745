#include "platform/dos/screen-dos.h"

#include "platform/dos/services-dos.h"

namespace hourgate {
namespace {

// The BIOS data area.
constexpr uint16_t kBiosData = 0x40;
constexpr uint16_t kColumns = 0x4A;       // word: columns of the display
constexpr uint16_t kActivePage = 0x62;    // byte
constexpr uint16_t kLastRow = 0x84;       // byte: rows - 1, EGA and later

}  // namespace

void DosScreen::Open() {
  const uint16_t columns = dos::PeekWord(kBiosData, kColumns);
  columns_ = columns >= 20 && columns <= 255 ? static_cast<uint8_t>(columns) : 80;
  // A CGA or MDA leaves the byte 0: those have 25 rows.
  const uint8_t last_row = dos::PeekByte(kBiosData, kLastRow);
  rows_ = last_row >= 11 && last_row < 255 ? static_cast<uint8_t>(last_row + 1) : 25;
  page_ = dos::PeekByte(kBiosData, kActivePage);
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
    dos::ScrollUp(bottom, static_cast<uint8_t>(columns_ - 1), attribute);
    row_ = bottom;
  }
}

void DosScreen::Put(uint8_t byte, uint8_t attribute) {
  if (!entered_) EnterTextArea(attribute);
  // The console ends the line before a byte past the width; a column past
  // it here is only the cursor's own start, so it is kept in the row.
  if (column_ >= columns_) column_ = static_cast<uint8_t>(columns_ - 1);
  dos::SetCursor(page_, row_, column_);
  dos::PutCharacter(page_, byte, attribute);
  ++column_;
}

void DosScreen::LineEnd(uint8_t attribute) {
  if (!entered_) EnterTextArea(attribute);
  column_ = 0;
  const uint8_t bottom = static_cast<uint8_t>(rows_ - 2);
  if (row_ < bottom) {
    ++row_;
  } else {
    dos::ScrollUp(bottom, static_cast<uint8_t>(columns_ - 1), attribute);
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
