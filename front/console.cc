#include "front/console.h"

#include <algorithm>

namespace hourgate {

Console::Console(System& system)
    : system_(system),
      screen_(system.ScreenOnStdout()),
      width_(system.ScreenWidth()),
      column_(screen_ ? screen_->CursorColumn() : 1) {}

uint8_t Console::Attribute(int foreground, int background) {
  return static_cast<uint8_t>((foreground >= 16 ? 0x80 : 0) |
                              ((background & 7) << 4) | (foreground & 0x0F));
}

std::string Console::PrintedNumber(int16_t value) {
  const int32_t wide = value;  // widened first, so -32768 prints in full
  std::string digits;
  for (int32_t magnitude = wide < 0 ? -wide : wide;;) {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
    if (magnitude == 0) break;
  }
  return (wide < 0 ? "-" : " ") + digits + " ";
}

void Console::WRITELINE(std::string_view text) {
  Write(text);
  EndLine();
  Flush();
}

void Console::WRITETEXT(std::string_view text) {
  Write(text);
  Flush();
}

void Console::WRITEINTLINE(int16_t value) { WRITELINE(PrintedNumber(value)); }

void Console::SETFOREGROUND(int colour) {
  foreground_ = colour;
  attribute_ = Attribute(foreground_, background_);
}

void Console::RINGBELL() { system_.WriteStdout("\a"); }

void Console::Shutdown() {
  if (screen_) screen_->Restore();
}

void Console::Write(std::string_view item) {
  const long room = width_ - (column_ - 1);
  if (column_ != 1 && static_cast<long>(item.size()) > room) EndLine();
  if (screen_) {
    for (const char c : item) {
      if (column_ > width_) EndLine();  // the wrap at the right edge
      screen_->Put(static_cast<uint8_t>(c), attribute_);
      ++column_;
    }
    return;
  }
  // Standard output: runs of bytes unchanged, a CR or LF as a line end.
  while (!item.empty()) {
    const size_t stop = std::min(item.find('\r'), item.find('\n'));
    const std::string_view run = item.substr(0, stop);
    pending_ += run;
    column_ += static_cast<long>(run.size());
    if (stop >= item.size()) break;
    EndLine();
    item.remove_prefix(stop + 1);
  }
}

void Console::EndLine() {
  if (screen_) {
    screen_->LineEnd();
  } else {
    pending_ += "\r\n";
  }
  column_ = 1;
}

void Console::Flush() {
  if (screen_) {
    screen_->Flush();
  } else if (!pending_.empty()) {
    system_.WriteStdout(pending_);
    pending_.clear();
  }
}

}  // namespace hourgate
