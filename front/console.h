// The console: everything the program shows goes through these five
// operations. Output goes to the screen when standard output is one, else
// to standard output as bytes with CR LF line ends.
#ifndef HOURGATE_FRONT_CONSOLE_H_
#define HOURGATE_FRONT_CONSOLE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace hourgate {

class Console {
 public:
  // Chooses the sink and reads the width, once.
  explicit Console(System& system);

  void WRITELINE(std::string_view text);
  void WRITETEXT(std::string_view text);
  void WRITEINTLINE(int16_t value);
  void SETFOREGROUND(int colour);  // 0 to 31; 16 and up blink
  void RINGBELL();

  // End of the run: the screen gets its own colours back.
  void Shutdown();

  // The printed number: sign position (blank or "-"), digits, one blank.
  static std::string PrintedNumber(int16_t value);

  // The PC attribute byte of a foreground on a background.
  static uint8_t Attribute(int foreground, int background);

 private:
  void Write(std::string_view item);  // the fit rule, then the bytes
  void EndLine();
  void Flush();

  System& system_;
  Screen* screen_;
  long width_;
  long column_;  // the cursor column, or the output column; from 1
  int foreground_ = 7;
  int background_ = 0;
  uint8_t attribute_ = 0x07;
  std::string pending_;  // standard-output bytes of the current operation
};

}  // namespace hourgate

#endif  // HOURGATE_FRONT_CONSOLE_H_
