// The layer that stands in for the operating system's services: every call
// the program makes to the system goes through this one interface, so the
// rest of the program runs the same on a real machine and in a test. It
// knows nothing of the program above it.
#ifndef HOURGATE_PLATFORM_SYSTEM_H_
#define HOURGATE_PLATFORM_SYSTEM_H_

#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "base/command_tail.h"

namespace hourgate {

// One reading of the local time of day, as the system gives it. A field
// out of its range makes the reading no time of day (front/ checks it).
struct ClockReading {
  int hour = 0;        // 0 to 23
  int minute = 0;      // 0 to 59
  int second = 0;      // 0 to 59
  int hundredths = 0;  // 0 to 99
};

// One character of the display's code page: the bytes it takes (at least
// one), the character cells it fills (one or two), and whether it is a
// combining mark, which belongs on the row of the character before it.
struct CharacterSize {
  uint8_t bytes = 1;
  uint8_t cells = 1;
  bool mark = false;
};

// The display behind standard output, when it is one. Each character cell
// takes a byte of the PC character set and a PC attribute byte. Output may
// be held back until Flush, which hands it to the system.
class Screen {
 public:
  virtual int CursorColumn() = 0;  // where the cursor stands at start, from 1
  virtual void Put(uint8_t byte, uint8_t attribute) = 0;
  // Whether a character may take more than one byte or one cell; when not,
  // every byte is a character of one cell.
  virtual bool Multibyte() { return false; }
  // The character at the start of the bytes (never empty); asked only of
  // a multibyte screen.
  virtual CharacterSize Measure(std::string_view bytes) {
    (void)bytes;
    return {};
  }
  // To column 1 of the next row; a row that scrolling brings in is blank
  // in the attribute.
  virtual void LineEnd(uint8_t attribute) = 0;
  virtual void Flush() = 0;
  virtual void Restore() = 0;  // puts the display's own colours back

 protected:
  ~Screen() = default;
};

// The state of the terminate interceptor (TERMHOOK): the code it
// substitutes and whether it stands in front of the terminate entry.
struct TermHookState {
  uint8_t recorded = 0;
  uint8_t installed = 0;
};

// Every service the program asks of the system, and nothing else: each
// platform implements all of it (the POSIX, Windows and test systems take
// the terminate entry and TERMHOOK from software_term_hook.h, DOS has its
// own in front of interrupt 21h).
class System {
 public:
  // The command tail, in bytes that are the program's to change.
  virtual CommandTail ReadCommandTail() = 0;
  // Local time of day; nothing when it cannot be read (the clock fails,
  // or the zone exists but cannot be read).
  virtual std::optional<ClockReading> TimeOfDay() = 0;
  // The screen when standard output is one, else null (output redirected).
  virtual Screen* ScreenOnStdout() = 0;
  // The columns of that screen, asked only when there is one; 0 or less
  // when the system cannot tell (the console then lays out for 80).
  virtual int ScreenColumns() = 0;
  // Hands the bytes to standard output. Failures are not reported.
  virtual void WriteStdout(std::string_view bytes) = 0;
  // Sends the bell byte 07h to standard output, at its place among the
  // bytes written before and after it.
  virtual void WriteBell() = 0;

  // The interceptor's state, which lives as long as the process.
  virtual TermHookState& TermHook() = 0;
  // Saves the terminate entry and puts TERMHOOK in front of it, so that
  // the next terminate request ends the process with the recorded code.
  virtual void HookTerminate() = 0;
  // Asks to end the process with the code, through the terminate entry.
  // Returns only on a test system.
  virtual void Terminate(uint8_t code) = 0;

 protected:
  ~System() = default;
};

// The system the program runs on, made once from main's arguments.
System& OpenRealSystem(int argc, char** argv);

// How each platform makes it: in place, once, never destroyed. The process
// ends through its exit, so no destructor needs registering at start-up.
template <typename RealSystem, typename... Args>
System& MakeRealSystem(Args&&... args) {
  alignas(RealSystem) static unsigned char storage[sizeof(RealSystem)];
  return *new (storage) RealSystem(static_cast<Args&&>(args)...);
}

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_SYSTEM_H_
