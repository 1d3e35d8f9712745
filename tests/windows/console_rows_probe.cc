// Test program (Windows, on a console): runs hourgate.exe on the shared
// console in a code page, from the top of a blank screen, and reads back
// what the console holds: each row from the first to the cursor's, its
// cells as the console stores them (a character above U+FFFF is its two
// UTF-16 units in two cells), trailing blanks dropped, written to standard
// error as UTF-8, one row a line. The console's code pages are put back
// afterwards. Exit 0 when the run could be started and read back.
//   console_rows_probe CODE_PAGE HOURGATE_EXE [WORD ...]
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void WriteError(const std::string& bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
            &written, nullptr);
}

std::string Utf8(const wchar_t* units, int size) {
  if (size == 0) return {};
  std::string out(static_cast<size_t>(size) * 3, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, units, size, out.data(),
                                    static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const UINT code_page = static_cast<UINT>(_wtoi(argv[1]));
  std::wstring line = L"\"" + std::wstring(argv[2]) + L"\"";
  for (int i = 3; i < argc; ++i) line += L" " + std::wstring(argv[i]);

  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) {
    WriteError("FAIL: standard output is no console\n");
    return 1;
  }
  const UINT input_before = GetConsoleCP(), output_before = GetConsoleOutputCP();
  if (!SetConsoleCP(code_page) || !SetConsoleOutputCP(code_page)) {
    WriteError("FAIL: the console takes no code page " + std::to_string(code_page) + "\n");
    return 1;
  }
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(console, L' ', cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(console, COORD{0, 0});

  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                      &process)) {
    WriteError("FAIL: cannot start hourgate\n");
    return 1;
  }
  CloseHandle(process.hThread);
  const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
  CloseHandle(process.hProcess);
  SetConsoleCP(input_before);
  SetConsoleOutputCP(output_before);
  if (!ended) {
    WriteError("FAIL: hourgate still running after 30 s\n");
    return 1;
  }

  GetConsoleScreenBufferInfo(console, &info);
  std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
  std::string rows;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()),
                                     COORD{0, y}, &read)) {
      WriteError("FAIL: row " + std::to_string(y + 1) + " cannot be read\n");
      return 1;
    }
    int size = static_cast<int>(read);
    while (size > 0 && row[static_cast<size_t>(size) - 1] == L' ') --size;
    rows += Utf8(row.data(), size) + "\n";
  }
  WriteError(rows);
  return 0;
}
