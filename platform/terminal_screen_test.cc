#include "platform/terminal_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hourgate {
namespace {

// Each write the screen hands on, with the colour the screen said the
// terminal shows as it was handed on (what the POSIX system notes for its
// stop handler).
struct Written {
  std::string bytes;
  int attribute;
  bool operator==(const Written&) const = default;
};

struct Recorder {
  TerminalScreen screen{/*colour=*/true, /*utf8=*/true, &Record, this};
  std::vector<Written> writes;

  static void Record(void* context, std::string_view bytes) {
    auto* self = static_cast<Recorder*>(context);
    self->writes.push_back({std::string(bytes), self->screen.attribute()});
  }
};

const std::string kBrightWhite = "\x1b[0;97;40m";

// The final reset gives the terminal its own colours back for good: the
// write that carries it already counts as the terminal's own colours, a
// second reset writes nothing, and a colour after it is set again.
TEST(TerminalScreen, TheResetLeavesTheTerminalInItsOwnColours) {
  Recorder r;
  r.screen.Put('A', 0x0F);
  r.screen.Restore();
  ASSERT_EQ(r.writes, (std::vector<Written>{{kBrightWhite + "A" + std::string(kColourReset), -1}}));
  EXPECT_EQ(r.screen.attribute(), -1);

  r.screen.Restore();
  EXPECT_EQ(r.writes.size(), 1u);

  r.screen.Put('B', 0x0F);
  r.screen.Flush();
  ASSERT_EQ(r.writes.size(), 2u);
  EXPECT_EQ(r.writes[1], (Written{kBrightWhite + "B", 0x0F}));
}

}  // namespace
}  // namespace hourgate
