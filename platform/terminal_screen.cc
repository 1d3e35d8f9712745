#include "platform/terminal_screen.h"

#include "platform/cp437.h"

namespace hourgate {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr char kTerminalColour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

size_t TerminalScreen::FormatColourSequence(uint8_t attribute, char* out) {
  const int foreground = attribute & 0x0F;
  size_t n = 0;
  for (const char c : {'\x1b', '[', '0', ';'}) out[n++] = c;
  if (attribute & 0x80) {
    out[n++] = '5';
    out[n++] = ';';
  }
  out[n++] = foreground >= 8 ? '9' : '3';
  out[n++] = kTerminalColour[foreground & 7];
  out[n++] = ';';
  out[n++] = '4';
  out[n++] = kTerminalColour[(attribute >> 4) & 7];
  out[n++] = 'm';
  return n;
}

std::string TerminalScreen::ColourSequence(uint8_t attribute) {
  char sgr[kMaxColourSequence];
  return std::string(sgr, FormatColourSequence(attribute, sgr));
}

void TerminalScreen::Put(uint8_t byte, uint8_t attribute) {
  if (colour_ && attribute != last_attribute_) {
    char sgr[kMaxColourSequence];
    pending_.append(sgr, FormatColourSequence(attribute, sgr));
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
  if (last_attribute_ >= 0) {
    pending_ += "\x1b[0m";
    last_attribute_ = -1;
  }
  Flush();
}

}  // namespace hourgate
