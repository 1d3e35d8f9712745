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

void TerminalScreen::MakeRoom(size_t bytes) {
  if (sizeof pending_ - pending_size_ < bytes) Flush();
}

void TerminalScreen::Append(const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) pending_[pending_size_ + i] = bytes[i];
  pending_size_ += size;
}

void TerminalScreen::Put(uint8_t byte, uint8_t attribute) {
  // A flush falls between characters, never inside a glyph or a sequence.
  MakeRoom(kMaxColourSequence + kMaxUtf8Bytes);
  if (colour_ && attribute != last_attribute_) {
    char sgr[kMaxColourSequence];
    Append(sgr, FormatColourSequence(attribute, sgr));
    last_attribute_ = attribute;
  }
  if (!utf8_) {
    const char shown = byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : kStandIn;
    Append(&shown, 1);
    return;
  }
  char glyph[kMaxUtf8Bytes];
  Append(glyph, EncodeUtf8(Cp437Glyph(byte), glyph));
}

void TerminalScreen::LineEnd(uint8_t /*attribute*/) {
  MakeRoom(2);
  Append("\r\n", 2);
}

void TerminalScreen::Flush() {
  if (pending_size_ == 0) return;
  write_(context_, std::string_view(pending_, pending_size_));
  pending_size_ = 0;
}

void TerminalScreen::Restore() {
  if (last_attribute_ >= 0) {
    MakeRoom(kColourReset.size());
    Append(kColourReset.data(), kColourReset.size());
    last_attribute_ = -1;
  }
  Flush();
}

}  // namespace hourgate
