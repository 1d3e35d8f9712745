#include "front/console.h"

namespace hourgate {
namespace {

// Whether the four bytes at `at` are all above CR (0Dh): CR and LF are
// at or below it, and hardly a byte of a text is.
bool FourAboveCarriageReturn(const char* at) {
  for (int i = 0; i < 4; ++i) {
    if (static_cast<unsigned char>(at[i]) <= '\r') return false;
  }
  return true;
}

// Where the first CR or LF stands in the run; its size when there is none.
// Four bytes at a time, with one test for the four over most of a text (a
// line of the usage text is 80 bytes), and no call; where a byte below 0Eh
// stands among them, the scan goes on a byte at a time until four above
// it come again.
size_t LineBreakIn(std::string_view run) {
  const char* const begin = run.data();
  const char* const end = begin + run.size();
  const char* at = begin;
  while (at != end) {
    if (end - at >= 4 && FourAboveCarriageReturn(at)) {
      at += 4;
    } else if (*at == '\r' || *at == '\n') {
      break;
    } else {
      ++at;
    }
  }
  return static_cast<size_t>(at - begin);
}

}  // namespace

PrintedNumber::PrintedNumber(int16_t value) : bytes{}, start(sizeof bytes) {
  const int32_t wide = value;  // widened first, so -32768 prints in full
  bytes[--start] = ' ';
  for (int32_t magnitude = wide < 0 ? -wide : wide;;) {
    bytes[--start] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    if (magnitude == 0) break;
  }
  bytes[--start] = wide < 0 ? '-' : ' ';
}

namespace {

// A screen's own columns; redirected output, and a screen that cannot
// tell, are laid out for kRedirectedWidth.
long WidthOf(System& system, const Screen* screen) {
  if (screen == nullptr) return Console::kRedirectedWidth;
  const int columns = system.ScreenColumns();
  return columns > 0 ? columns : Console::kRedirectedWidth;
}

}  // namespace

Console::Console(System& system)
    : system_(system),
      screen_(system.ScreenOnStdout()),
      multibyte_(screen_ != nullptr && screen_->Multibyte()),
      width_(WidthOf(system, screen_)),
      column_(screen_ ? screen_->CursorColumn() : 1) {}

uint8_t Console::Attribute(int foreground, int background) {
  return static_cast<uint8_t>((foreground >= 16 ? 0x80 : 0) |
                              ((background & 7) << 4) | (foreground & 0x0F));
}

void Console::WRITELINE(const Text& text) {
  Place(text);
  EndLine();
  Flush();
}

// The line stays open, and so do its bytes: they go out with its end.
void Console::WRITETEXT(const Text& text) { Place(text); }

void Console::WRITEINTLINE(int16_t value) {
  const PrintedNumber number(value);
  WRITELINE(number.view());
}

void Console::SETFOREGROUND(int colour) {
  attribute_ = Attribute(colour, kBackground);
}

// The bell goes out after the bytes before it.
void Console::RINGBELL() {
  Flush();
  system_.WriteBell();
}

void Console::Shutdown() {
  Flush();
  if (screen_) screen_->Restore();
}

void Console::Place(const Text& item) {
  const long room = width_ - (column_ - 1);
  if (column_ != 1 && Cells(item) > room) EndLine();
  if (screen_) {
    Draw(item);
    return;
  }
  for (size_t i = 0; i < item.piece_count(); ++i) WriteRun(item.piece(i));
}

// One byte, one cell; on a multibyte screen, as the screen measures it,
// taking at least one byte and none past the end.
CharacterSize Console::NextCharacter(std::string_view bytes) {
  if (!multibyte_) return {};
  CharacterSize c = screen_->Measure(bytes);
  if (c.bytes == 0) c.bytes = 1;
  if (c.bytes > bytes.size()) c.bytes = static_cast<uint8_t>(bytes.size());
  return c;
}

// Bytes, but on a multibyte screen the cells its characters fill.
long Console::Cells(const Text& item) {
  if (!multibyte_) return static_cast<long>(item.size());
  long cells = 0;
  for (TextReader at(item); !at.done();) {
    const CharacterSize c = NextCharacter(at.rest());
    cells += c.cells;
    at.Skip(c.bytes);
  }
  return cells;
}

// The cells of the combining marks right after the character that `at`
// stands on, which takes `bytes` bytes.
long Console::MarkCells(TextReader at, size_t bytes) {
  long cells = 0;
  for (at.Skip(bytes); !at.done();) {
    const CharacterSize mark = NextCharacter(at.rest());
    if (!mark.mark) break;
    cells += mark.cells;
    at.Skip(mark.bytes);
  }
  return cells;
}

void Console::Draw(const Text& item) {
  for (TextReader at(item); !at.done();) {
    const CharacterSize c = NextCharacter(at.rest());
    // The wrap at the right edge, before a character that would not fit
    // whole with the combining marks that follow it: a character is never
    // split across two rows, nor parted from its marks (unless no row
    // holds them).
    const long cells = c.cells + (multibyte_ && !c.mark ? MarkCells(at, c.bytes) : 0);
    if (column_ != 1 && column_ + cells - 1 > width_) EndLine();
    const std::string_view rest = at.rest();
    for (size_t i = 0; i < c.bytes; ++i) screen_->Put(static_cast<uint8_t>(rest[i]), attribute_);
    column_ += c.cells;
    at.Skip(c.bytes);
  }
}

// Standard output: bytes unchanged, a CR or LF as a line end.
void Console::WriteRun(std::string_view run) {
  while (!run.empty()) {
    const size_t stop = LineBreakIn(run);
    Pend(std::string_view(run.data(), stop));
    column_ += static_cast<long>(stop);
    if (stop == run.size()) break;
    EndLine();
    run.remove_prefix(stop + 1);
  }
}

void Console::EndLine() {
  if (screen_) {
    screen_->LineEnd(attribute_);
  } else {
    Pend("\r\n");
  }
  column_ = 1;
}

void Console::Pend(std::string_view bytes) {
  while (!bytes.empty()) {
    if (pending_size_ == sizeof pending_) Flush();
    size_t n = sizeof pending_ - pending_size_;
    if (n > bytes.size()) n = bytes.size();
    __builtin_memcpy(pending_ + pending_size_, bytes.data(), n);
    pending_size_ += n;
    bytes.remove_prefix(n);
  }
}

void Console::Flush() {
  if (screen_) {
    screen_->Flush();
  } else if (pending_size_ > 0) {
    system_.WriteStdout(std::string_view(pending_, pending_size_));
    pending_size_ = 0;
  }
}

}  // namespace hourgate
