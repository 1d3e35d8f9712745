// Test helper: records each numeric argument with SETERRLEVEL, then ends
// the program; "ask5" instead asks the terminate entry for code 5.
#include <cstdlib>
#include <string_view>

#include "front/console.h"
#include "front/exit_status.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  hourgate::System& system = hourgate::OpenRealSystem(argc, argv);
  hourgate::Console console(system);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "ask5") system.Terminate(5);
    const auto code = static_cast<int16_t>(std::atoi(argv[i]));
    hourgate::SETERRLEVEL(system, code);
  }
  hourgate::ENDPROGRAM(system, console);
  return 77;  // never reached
}
