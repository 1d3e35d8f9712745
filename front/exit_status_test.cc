#include "front/exit_status.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "tests/lib/fake_system.h"
#include "tests/lib/emulator.h"

namespace hourgate {
namespace {

struct CodeCase {
  std::vector<int16_t> calls;
  int expected;
};

const CodeCase kCodeCases[] = {
    {{}, 0}, {{1}, 1}, {{256}, 0}, {{257}, 1}, {{-1}, 255}, {{1, 0}, 0},
};

TEST(ExitStatus, LowByteOfTheLastRecordedCodeEndsTheProgram) {
  for (const CodeCase& c : kCodeCases) {
    FakeSystem system({});
    Console console(system);
    for (const int16_t code : c.calls) SETERRLEVEL(system, code);
    ENDPROGRAM(system, console);
    EXPECT_EQ(system.exits, 1);
    EXPECT_EQ(system.exit_code, c.expected) << c.calls.size();
  }
}

// The hook changes exactly one terminate request: the first after it is
// installed ends with the recorded code whatever code it asks for, and the
// next goes through untouched.
TEST(ExitStatus, HookSubstitutesTheCodeOnceAndTakesItselfOut) {
  FakeSystem system({});
  SETERRLEVEL(system, int16_t{1});
  SETERRLEVEL(system, int16_t{3});  // only replaces the code
  system.Terminate(5);
  EXPECT_EQ(system.exit_code, 3);
  system.Terminate(5);  // out of the way now
  EXPECT_EQ(system.exit_code, 5);
  EXPECT_EQ(system.exits, 2);
}

TEST(ExitStatus, WithoutTheHookATerminateRequestKeepsItsCode) {
  FakeSystem system({});
  system.Terminate(5);
  EXPECT_EQ(system.exit_code, 5);
}

#ifndef _WIN32
// The same through a real process: the probe records each argument with
// SETERRLEVEL, then ends the program (or asks to terminate with "ask5").
int ProbeReturnCode(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    std::vector<std::string> copies = test::CommandFor(HOURGATE_EXIT_PROBE);
    copies.insert(copies.end(), args.begin(), args.end());
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(99);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExitStatus, RealProcessEndsWithTheRecordedCode) {
  for (const CodeCase& c : kCodeCases) {
    std::vector<std::string> args;
    for (const int16_t code : c.calls) args.push_back(std::to_string(code));
    EXPECT_EQ(ProbeReturnCode(args), c.expected) << c.calls.size();
  }
  EXPECT_EQ(ProbeReturnCode({"1", "ask5"}), 1);
  EXPECT_EQ(ProbeReturnCode({"ask5"}), 5);
}
#endif  // the Windows build checks its return codes end to end

}  // namespace
}  // namespace hourgate
