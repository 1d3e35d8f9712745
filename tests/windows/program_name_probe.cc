// Checks the program-name split against the C runtime itself: for each
// shape of program name, starts itself with that command line, and the
// child compares the name that hourgate splits off (quotes removed) with
// the runtime's argv[0], and the rest with the expected tail.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/win32/program_name-win32.h"

namespace {

constexpr wchar_t kChildVariable[] = L"HOURGATE_PROGRAM_NAME_CHILD";
constexpr std::wstring_view kTail = L" 08:00\t17:00 /D";

int Child(const wchar_t* runtime_argv0) {
  const std::wstring_view line = GetCommandLineW();
  const size_t length = hourgate::ProgramNameLength(line);
  std::wstring name;
  for (const wchar_t c : line.substr(0, length)) {
    if (c != L'"') name += c;
  }
  const bool same_name = name == runtime_argv0;
  const bool same_tail = line.substr(length) == kTail;
  if (!same_name) std::printf("  runtime's argv[0]: [%ls], split off: [%ls]\n", runtime_argv0, name.c_str());
  return same_name && same_tail ? 0 : 1;
}

}  // namespace

int wmain(int, wchar_t** argv) {
  if (GetEnvironmentVariableW(kChildVariable, nullptr, 0) > 0) return Child(argv[0]);
  SetEnvironmentVariableW(kChildVariable, L"1");
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // "%~dp0"hourgate.exe, that is "C:\batch dir\"hourgate.exe, is left out:
  // Wine's msvcrt reads \" in a program name as an escaped quote, which the
  // Windows runtime does not (the name is a file name, and ends where the
  // quotes close around no blank). The unit test and the batch-file test
  // cover that shape.
  const std::wstring_view shapes[] = {
      L"x.exe",
      L"\"x.exe\"",
      L"\"a b\"\\c.exe",
      L"a\"b c\"d.exe",
      L"\"C:\\Program Files\\HG\"\\hourgate.exe",
      L"\"C:\\batch dir\\hourgate.exe\"",  // "%~dp0hourgate.exe"
      L"C:\\tools\\hourgate",
  };
  int failures = 0;
  for (const std::wstring_view shape : shapes) {
    std::wstring line(shape);
    line += kTail;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    DWORD code = 2;
    if (CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
      WaitForSingleObject(process.hProcess, INFINITE);
      GetExitCodeProcess(process.hProcess, &code);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
    std::printf("%s: %ls\n", code == 0 ? "same" : "DIFFERENT", line.c_str());
    if (code != 0) ++failures;
  }
  std::printf("%d shapes, %d different\n", static_cast<int>(std::size(shapes)), failures);
  return failures == 0 ? 0 : 1;
}
