#include "platform/terminal_screen.h"

#include "platform/cp437.h"

namespace hourgate {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr char kTerminalColour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

std::string TerminalScreen::ColourSequence(uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  std::string sgr = "\x1b[0;";
  if (attribute & 0x80) sgr += "5;";
  sgr += foreground >= 8 ? '9' : '3';
  sgr += kTerminalColour[foreground & 7];
  sgr += ";4";
  sgr += kTerminalColour[(attribute >> 4) & 7];
  sgr += 'm';
  return sgr;
}

void TerminalScreen::Put(uint8_t byte, uint8_t attribute) {
  if (colour_ && attribute != last_attribute_) {
    pending_ += ColourSequence(attribute);
    last_attribute_ = attribute;
  }
  AppendUtf8(pending_, Cp437Glyph(byte));
}

void TerminalScreen::LineEnd() { pending_ += "\r\n"; }

void TerminalScreen::Flush() {
  if (pending_.empty()) return;
  write_(context_, pending_);
  pending_.clear();
}

void TerminalScreen::Restore() {
  if (coloured()) {
    pending_ += "\x1b[0m";
    last_attribute_ = -1;
  }
  Flush();
}

}  // namespace hourgate
