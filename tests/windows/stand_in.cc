// Stands in for hourgate.exe in the batch recipes' tests, to end as a run
// that gave no verdict ends: with the code in STAND_IN_CODE (a number, 0x
// for hex; 0xC000013A is Ctrl+C's, 0xC0000005 a crash's), whatever its
// command line. With STAND_IN_LOG set it first appends the path of the
// file its standard output goes to, as a line of that file, and waits two
// seconds, so that two runs at once overlap and show whether they share
// an output file.
#include <windows.h>

#include <cstdlib>

int main() {
  char text[64] = "";
  const DWORD size = GetEnvironmentVariableA("STAND_IN_CODE", text, sizeof text);
  const UINT code =
      size > 0 && size < sizeof text ? static_cast<UINT>(std::strtoll(text, nullptr, 0)) : 0;
  wchar_t log[MAX_PATH];
  const DWORD log_size = GetEnvironmentVariableW(L"STAND_IN_LOG", log, MAX_PATH);
  if (log_size > 0 && log_size < MAX_PATH) {
    wchar_t path[MAX_PATH] = L"(no file)";
    GetFinalPathNameByHandleW(GetStdHandle(STD_OUTPUT_HANDLE), path, MAX_PATH, 0);
    char line[4 * MAX_PATH + 1];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, path, -1, line, sizeof line - 1, nullptr, nullptr);
    const HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, 0, nullptr);
    if (length > 0 && file != INVALID_HANDLE_VALUE) {
      line[length - 1] = '\n';
      DWORD written = 0;
      WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    Sleep(2000);
  }
  ExitProcess(code);
}
