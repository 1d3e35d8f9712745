// A screen drawn on a terminal: glyphs of the PC character set as UTF-8,
// PC attributes as SGR colour sequences, line ends as CR LF.
#ifndef HOURGATE_PLATFORM_TERMINAL_SCREEN_H_
#define HOURGATE_PLATFORM_TERMINAL_SCREEN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/system.h"

namespace hourgate {

// The SGR sequence that gives a terminal its own colours back; its ESC also
// cuts off a sequence that was cut short.
inline constexpr std::string_view kColourReset = "\x1b[0m";

class TerminalScreen final : public Screen {
 public:
  using WriteFn = void (*)(void* context, std::string_view bytes);

  // colour false: no colour sequence is ever written (NO_COLOR, TERM=dumb).
  // utf8 false: a terminal of 8-bit characters, which gets printable ASCII
  // as it is and kStandIn for every other byte, never a glyph's UTF-8 (its
  // bytes 80h-9Fh would act as C1 controls there).
  TerminalScreen(bool colour, bool utf8, WriteFn write, void* context)
      : colour_(colour), utf8_(utf8), write_(write), context_(context) {}

  static constexpr char kStandIn = '?';

  // A terminal cannot be asked for its cursor without reading standard
  // input, which is never read: the layout starts at column 1
  // (doc/DESIGN.md, deliberate behaviours).
  int CursorColumn() override { return 1; }
  void Put(uint8_t byte, uint8_t attribute) override;
  void LineEnd(uint8_t attribute) override;
  void Flush() override;
  void Restore() override;

  // The attribute of the last colour sequence; -1 once the terminal's own
  // colours are back (or before any colour).
  int attribute() const { return last_attribute_; }

  // The SGR sequence for a PC attribute byte on a 16-colour terminal, into
  // out, which takes kMaxColourSequence bytes; returns the length. It
  // neither allocates nor locks, so a signal handler may use it.
  static constexpr size_t kMaxColourSequence = 16;
  static size_t FormatColourSequence(uint8_t attribute, char* out);

 private:
  // Room for what one character can add: a colour and a glyph.
  void MakeRoom(size_t bytes);
  void Append(const char* bytes, size_t size);

  bool colour_;
  bool utf8_;
  WriteFn write_;
  void* context_;
  int last_attribute_ = -1;  // none written yet: the terminal's own colours
  char pending_[1024];
  size_t pending_size_ = 0;
};

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_TERMINAL_SCREEN_H_
