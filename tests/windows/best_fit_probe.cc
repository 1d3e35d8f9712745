// Test program (Windows): starts hourgate.exe through CreateProcessW with
// command lines whose characters have no exact form in the console's code
// page but a look-alike in its best-fit table: full-width digits, colon
// and solidus; an ideographic space; a Unicode hyphen. Without best fit
// none of them reads as a time, a separator or the switch, so each run
// must give the error form and 0, never the debug line.
//   best_fit_probe HOURGATE_EXE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Runs the line with standard output into a pipe; its code and output.
bool Run(const std::wstring& line, DWORD& code, std::string& out) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = write_end;
  start.hStdError = write_end;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring mutable_line = line;
  if (!CreateProcessW(nullptr, mutable_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &start, &process)) {
    return false;
  }
  CloseHandle(write_end);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    out.append(buffer, got);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(read_end);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring exe = L"\"" + std::wstring(argv[1]) + L"\"";
  const wchar_t* tails[] = {
      L" \xFF10\xFF18\xFF1A\xFF10\xFF10 \xFF11\xFF17\xFF1A\xFF10\xFF10 \xFF0F\xFF24",
      L" 08:00\x3000" L"17:00 /D",
      L" 08:00 17:00 \x2010" L"D",
      L" 00:00 23:59 \xFF0F" L"D",
  };
  int failures = 0, passes = 0;
  for (const wchar_t* tail : tails) {
    DWORD code = 99;
    std::string out;
    if (!Run(exe + tail, code, out)) {
      std::printf("FAIL: could not start the exe\n");
      ++failures;
      continue;
    }
    if (code == 0 && out.rfind("ERROR!!!  ", 0) == 0) {
      ++passes;
    } else {
      std::printf("FAIL: a best-fit look-alike was read (code %lu): %.60s\n",
                  static_cast<unsigned long>(code), out.c_str());
      ++failures;
    }
  }
  // A line of plain ASCII still gives its verdict: the check can fail.
  DWORD code = 99;
  std::string out;
  if (Run(exe + L" 00:00 23:59 /D", code, out) && code == 1 &&
      out == "HOURGATE exit code = 1 \r\n") {
    ++passes;
  } else {
    std::printf("FAIL: the plain line gave %lu: %.60s\n", static_cast<unsigned long>(code),
                out.c_str());
    ++failures;
  }
  std::printf("%d passed, %d failed\n", passes, failures);
  return failures == 0 ? 0 : 1;
}
