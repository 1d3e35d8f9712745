// Runs the built program as a separate process, the way scripts do, with
// its standard output sent where a test wants it.
#ifndef HOURGATE_TESTS_PROCESS_H_
#define HOURGATE_TESTS_PROCESS_H_

#include <string>
#include <vector>

namespace hourgate::test {

enum class Stdout { kFile, kDevFull, kBrokenPipe, kClosed, kTerminal };

struct RunResult {
  int exit_code = -1;       // -1 when it did not exit normally
  int signal = 0;           // the signal that ended it, if one did
  std::string out;          // standard output (file, or terminal bytes)
  std::string err;          // standard error
};

struct RunOptions {
  std::vector<std::string> args;
  std::vector<std::string> env = {};  // added to a minimal environment
  Stdout stdout_to = Stdout::kFile;
  bool close_stdin = false;
  int terminal_columns = 80;
  int stderr_terminal_columns = 0;  // > 0: standard error is a terminal
};

RunResult RunProgram(const std::string& path, const RunOptions& options);

// A TZ value that puts the local time of day at hh:mm:ss right now, and
// waits first, when needed, so that the next half second stays inside that
// second.
std::string TzAt(int hour, int minute, int second);

}  // namespace hourgate::test

#endif  // HOURGATE_TESTS_PROCESS_H_
