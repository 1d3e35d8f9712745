// Runs the whole program in-process on arbitrary command-tail bytes and
// clock readings, and checks what every run must hold.
//
// Input: byte 0 picks the hour, 1 the minute, 2 the second, 3 is unused, 4
// the console (bit 0: a terminal, bit 1: 40 columns, bit 2:
// no colour) and the clock (bit 3: it cannot be read); the rest is the raw
// command tail.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tests/lib/fake_system.h"
#include "front/hourgate.h"
#include "timewindow/time_field.h"
#include "timewindow/tokenizer.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
  }
}

std::string Usage() {
  std::string text;
  for (const std::string_view line : hourgate::kUsageText) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The verdict the rules give, worked out from the tokens: the switch off
// the end, an even count, every pair well formed, one pair holding the
// clock's minute.
int ExpectedCode(const std::string& raw,
                 const std::optional<hourgate::ClockReading>& reading) {
  using namespace hourgate;
  std::string tail = raw;
  char* word = tail.data();
  TokenTable times;
  int16_t count = 0;
  PARSECMD(CommandTail{&word, 1}, count, times, kMaxTimes);
  if (count > 0 && times[count] == "D") --count;
  if (count == 0 || count % 2 != 0 || !reading) return 0;
  const hourgate::ClockReading& clock = *reading;
  // Times compare hour first, then minute; lenient fields can read as
  // negative minutes, so no minute count stands in for the pair.
  const std::pair<int, int> now{clock.hour, clock.minute};
  bool inside = false;
  for (int i = 1; i < count; i += 2) {
    for (const std::string_view token : {times[i], times[i + 1]}) {
      if (VALIDTIME(token) == kFalse) return 0;
      Require(token.size() == 5 && token[2] == ':', "a valid token is hh:mm");
    }
    const std::pair<int, int> start{FIELDINT(times[i].substr(0, 2)),
                                    FIELDINT(times[i].substr(3, 2))};
    const std::pair<int, int> end{FIELDINT(times[i + 1].substr(0, 2)),
                                  FIELDINT(times[i + 1].substr(3, 2))};
    inside |= start <= now && now <= end;
  }
  return inside ? 1 : 0;
}

// On a terminal no byte may act as a control: the only escapes are the
// program's own colour sequences, the only C0 bytes CR, LF and the bell.
void CheckTerminalBytes(const std::string& out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1b) {
      const size_t end = out.find('m', i);
      Require(end != std::string::npos, "escape ends its sequence");
      const std::string_view sgr(out.data() + i, end + 1 - i);
      Require(sgr == "\x1b[0;97;40m" || sgr == "\x1b[0m", "only our colours");
      i = end;
      continue;
    }
    Require(byte >= 0x20 || byte == '\r' || byte == '\n' || byte == '\a',
            "no control byte on a terminal");
    Require(byte != 0x7f, "no DEL on a terminal");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  std::optional<hourgate::ClockReading> clock =
      hourgate::ClockReading{data[0] % 24, data[1] % 60, data[2] % 60};
  if (data[4] & 8) clock.reset();
  const bool terminal = data[4] & 1;
  const std::string raw(reinterpret_cast<const char*>(data + 5), size - 5);
  hourgate::FakeSystem system({.tail = raw,
                               .clock = clock,
                               .width = (data[4] & 2) ? 40 : 80,
                               .terminal = terminal,
                               .colour = !(data[4] & 4)});
  hourgate::HOURGATE(system);

  Require(system.exits == 1, "ends exactly once");
  Require(system.exit_code == 0 || system.exit_code == 1, "code is 0 or 1");
  Require(system.exit_code == ExpectedCode(raw, clock), "code follows the rules");
  Require(system.clock_reads <= 1, "clock read at most once");
  if (terminal) {
    CheckTerminalBytes(system.output);
    return 0;
  }
  const std::string& out = system.output;
  static const std::string usage = Usage();
  const bool debug = out == "HOURGATE exit code = 0 \r\n" ||
                     out == "HOURGATE exit code = 1 \r\n";
  const bool error = out.starts_with("ERROR!!!  ") && out.ends_with(usage);
  Require(out.empty() || debug || error, "output is one of the three forms");
  if (debug) {
    Require(out[21] == '0' + system.exit_code, "debug line shows the code");
  }
  if (error) Require(system.exit_code == 0, "an error ends with 0");
  return 0;
}
