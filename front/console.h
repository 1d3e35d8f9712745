// The console: everything the program shows goes through these five
// operations. Output goes to the screen when standard output is one, else
// to standard output as bytes with CR LF line ends.
#ifndef HOURGATE_FRONT_CONSOLE_H_
#define HOURGATE_FRONT_CONSOLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/system.h"
#include "timewindow/text.h"

namespace hourgate {

// The printed number: sign position (blank or "-"), digits, one blank.
struct PrintedNumber {
  explicit PrintedNumber(int16_t value);
  std::string_view view() const { return {bytes + start, sizeof bytes - start}; }

  char bytes[8];
  size_t start;
};

class Console {
 public:
  // Chooses the sink and reads the width, once.
  explicit Console(System& system);

  // The width that redirected output is laid out for, and a screen's when
  // the system cannot tell it: a script's output file does not depend on
  // the terminal it ran in.
  static constexpr long kRedirectedWidth = 80;

  void WRITELINE(const Text& text);
  void WRITETEXT(const Text& text);
  void WRITEINTLINE(int16_t value);
  void SETFOREGROUND(int colour);  // 0 to 31; 16 and up blink
  void RINGBELL();

  // End of the run: the screen gets its own colours back.
  void Shutdown();

  // The PC attribute byte of a foreground on a background.
  static uint8_t Attribute(int foreground, int background);

  // The background every colour is set on: the program sets no other.
  static constexpr int kBackground = 0;

 private:
  void Place(const Text& item);  // the fit rule, then the bytes
  long Cells(const Text& item);  // the room the item takes on the screen
  CharacterSize NextCharacter(std::string_view bytes);
  long MarkCells(TextReader at, size_t bytes);
  void Draw(const Text& item);           // on the screen
  void WriteRun(std::string_view run);  // on standard output
  void EndLine();
  void Pend(std::string_view bytes);
  void Flush();

  System& system_;
  Screen* screen_;
  bool multibyte_;  // the screen's characters are measured one by one
  long width_;
  long column_;  // the cursor column, or the output column; from 1
  uint8_t attribute_ = 0x07;
  // Standard-output bytes of the current line, handed on whole when it
  // ends, before the bell and at the end of the run (or when the buffer
  // fills): a line goes out in one write, so that runs writing to one log
  // never split each other's lines.
  char pending_[512];
  size_t pending_size_ = 0;
};

}  // namespace hourgate

#endif  // HOURGATE_FRONT_CONSOLE_H_
