// Test program (Windows, on a console): starts hourgate.exe with no times,
// so that it writes the error line and the usage text in colour, watches
// the shared console, and sends Ctrl+C at a chosen moment of the run:
//   mode    as soon as the console's mode changes (the break handler is in
//           place from just before that change)
//   colour  as soon as the colour changes, before any character is drawn
//   write   as soon as the first characters are drawn
//   usage   in the usage text (its first row drawn)
// After each run the console's mode and colour must be as they were before
// it, whatever the run's own thread did after the break. The probe starts
// each run in a colour of its own (yellow on blue) at the top of the
// screen, survives the breaks itself, and writes its report to standard
// error. A break reaches the run a little after it is sent, so each moment
// is tried until WANTED runs were ended by the break there (at most 100
// times WANTED runs). Exit 0 when every run left the console as it was and
// every moment saw its WANTED broken runs.
//   break_probe HOURGATE_EXE WANTED
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

BOOL WINAPI SurviveBreak(DWORD) { return TRUE; }

struct Moment {
  const char* name;
  bool (*reached)(HANDLE console, DWORD start_mode, WORD start_attribute);
};

bool ModeChanged(HANDLE console, DWORD start_mode, WORD) {
  DWORD mode = 0;
  return GetConsoleMode(console, &mode) && mode != start_mode;
}

bool ColourChanged(HANDLE console, DWORD, WORD start_attribute) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return GetConsoleScreenBufferInfo(console, &info) && info.wAttributes != start_attribute;
}

bool FirstWrite(HANDLE console, DWORD, WORD) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return GetConsoleScreenBufferInfo(console, &info) &&
         (info.dwCursorPosition.X != 0 || info.dwCursorPosition.Y != 0);
}

bool MidUsage(HANDLE console, DWORD, WORD) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return GetConsoleScreenBufferInfo(console, &info) && info.dwCursorPosition.Y >= 3;  // error line, blank, usage
}

const Moment kMoments[] = {
    {"mode", ModeChanged},
    {"colour", ColourChanged},
    {"write", FirstWrite},
    {"usage", MidUsage},
};

constexpr WORD kStartAttribute = 0x1E;  // yellow on blue

void Report(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int size = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(size), &written, nullptr);
}

// Every run from the top of a blank screen, in the probe's colour and the
// console's usual mode.
void Reset(HANDLE console, DWORD mode) {
  SetConsoleMode(console, mode);
  SetConsoleTextAttribute(console, kStartAttribute);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(console, &info);
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(console, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(console, kStartAttribute, cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(console, COORD{0, 0});
}

// Starts hourgate.exe on the shared console; its process, or null.
HANDLE Start(const std::wstring& exe) {
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  std::wstring line = L"\"" + exe + L"\"";
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &start, &process)) {
    Report("FAIL: cannot start %ls\n", exe.c_str());
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring exe = argv[1];
  const int wanted = _wtoi(argv[2]);
  const int most = 100 * wanted;
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD start_mode = 0;
  if (!GetConsoleMode(console, &start_mode)) {
    Report("FAIL: standard output is no console\n");
    return 1;
  }
  SetConsoleCtrlHandler(SurviveBreak, TRUE);
  int failures = 0;
  // Where a whole run's output ends.
  COORD full_end{};
  {
    Reset(console, start_mode);
    const HANDLE process = Start(exe);
    if (process == nullptr) return 1;
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console, &info);
    full_end = info.dwCursorPosition;
    Report("a whole run ends at row %d, column %d\n", full_end.Y + 1, full_end.X + 1);
  }
  for (const Moment& moment : kMoments) {
    int runs = 0, reached = 0, interrupted = 0, restored = 0;
    DWORD broken_code = 0;  // the code a broken run ended with
    for (int run = 0; run < most && interrupted < wanted; ++run) {
      ++runs;
      Reset(console, start_mode);
      const HANDLE process = Start(exe);
      if (process == nullptr) return 1;
      bool sent = false;
      while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
        if (moment.reached(console, start_mode, kStartAttribute)) {
          GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
          sent = true;
          break;
        }
      }
      if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
        Report("FAIL: %s run %d still running 10 s after the break\n", moment.name, run);
        TerminateProcess(process, 1);
        ++failures;
      }
      DWORD code = 0;
      GetExitCodeProcess(process, &code);
      CloseHandle(process);
      DWORD mode = 0;
      CONSOLE_SCREEN_BUFFER_INFO info{};
      GetConsoleMode(console, &mode);
      GetConsoleScreenBufferInfo(console, &info);
      // Error runs end with 0 of their own, and Wine ends a broken run with
      // 0 too: a run the break ended is one whose output stopped short.
      if (sent) ++reached;
      if (sent && (info.dwCursorPosition.X != full_end.X || info.dwCursorPosition.Y != full_end.Y)) {
        ++interrupted;
        broken_code = code;
      }
      if (mode == start_mode && info.wAttributes == kStartAttribute) {
        ++restored;
      } else {
        Report("FAIL: %s run %d (code %#lx) left mode %#lx, colour %#x (were %#lx, %#x)\n",
               moment.name, run, code, mode, info.wAttributes, start_mode, kStartAttribute);
        ++failures;
      }
    }
    Report("%s: %d runs, %d reached the moment, %d ended by the break (code %#lx), %d left "
           "the console as it was\n", moment.name, runs, reached, interrupted, broken_code,
           restored);
    if (interrupted < wanted) {
      Report("FAIL: %s: only %d runs were ended by the break there\n", moment.name, interrupted);
      ++failures;
    }
  }
  Reset(console, start_mode);
  SetConsoleTextAttribute(console, 0x07);
  return failures == 0 ? 0 : 1;
}
