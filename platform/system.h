// The layer that stands in for the operating system's services: every call
// the program makes to the system goes through this one interface, so the
// rest of the program runs the same on a real machine and in a test.
#ifndef HOURGATE_PLATFORM_SYSTEM_H_
#define HOURGATE_PLATFORM_SYSTEM_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "timewindow/window.h"

namespace hourgate {

// The display behind standard output, when it is one. Each character cell
// takes a byte of the PC character set and a PC attribute byte. Output may
// be held back until Flush, which hands it to the system in one piece.
class Screen {
 public:
  virtual int CursorColumn() = 0;  // where the cursor stands at start, from 1
  virtual void Put(uint8_t byte, uint8_t attribute) = 0;
  virtual void LineEnd() = 0;
  virtual void Flush() = 0;
  virtual void Restore() = 0;  // puts the display's own colours back

 protected:
  ~Screen() = default;
};

// The entry that a terminate request goes through. Like an interrupt
// vector, a hook may take the entry over and hand requests on to the saved
// one.
struct TerminateVector {
  void (*handler)(void* context, uint8_t code);
  void* context;
};

class System {
 public:
  // The program's arguments as one text, the way a command line has them.
  virtual std::string CommandTail() = 0;
  // Local time of day; nothing when it cannot be read (the clock fails,
  // or the zone exists but cannot be read).
  virtual std::optional<ClockReading> TimeOfDay() = 0;
  // The screen when standard output is one, else null (output redirected).
  virtual Screen* ScreenOnStdout() = 0;
  // Columns of the display behind standard output; 80 when standard output
  // is no display, or its width cannot be found.
  virtual int ScreenWidth() = 0;
  // Hands the bytes to standard output. Failures are not reported.
  virtual void WriteStdout(std::string_view bytes) = 0;
  // Ends the process with the code. Test systems record it and return.
  virtual void Exit(uint8_t code) = 0;

  // Asks to end the process through the terminate entry.
  void RequestTerminate(uint8_t code) {
    const TerminateVector entry = terminate_vector;
    entry.handler(entry.context, code);
  }

  TerminateVector terminate_vector{&ExitHandler, this};

 protected:
  ~System() = default;

 private:
  static void ExitHandler(void* context, uint8_t code) {
    static_cast<System*>(context)->Exit(code);
  }
};

// The system the program runs on, made once from main's arguments.
System& OpenRealSystem(int argc, char** argv);

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_SYSTEM_H_
