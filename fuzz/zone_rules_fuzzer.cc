// libFuzzer target for the zone rules: any bytes as a zone file and as a
// rule string, at instants the input picks from the whole range the
// reader takes. Nothing may read outside the bytes, overflow or loop,
// whatever they hold, and no offset may be more than its format allows.
#include <cstddef>
#include <cstdint>

#include "platform/zone_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  // The first eight bytes, little-endian, pick any instant from
  // kEarliestUtc to kLatestUtc, both ends included (2^63 + 1 of them).
  uint64_t pick = 0;
  for (int i = 7; i >= 0; --i) pick = pick << 8 | data[i];
  constexpr uint64_t kInstants = static_cast<uint64_t>(hourgate::kLatestUtc) -
                                 static_cast<uint64_t>(hourgate::kEarliestUtc) + 1;
  const int64_t utc = static_cast<int64_t>(static_cast<uint64_t>(hourgate::kEarliestUtc) +
                                           pick % kInstants);
  data += 8;
  size -= 8;
  hourgate::WallClock clock;
  // A zone file's offset and leap correction are 32-bit each; a rule's
  // offset is at most 24:59:59 either way, its default daylight offset an
  // hour more, and a rule has no leap seconds.
  if (hourgate::WallClockByZoneFile(data, size, utc, &clock)) {
    const int64_t moved = clock.seconds - utc;
    if (moved > (int64_t{1} << 32) || moved < -(int64_t{1} << 32)) __builtin_trap();
  }
  if (hourgate::WallClockByRule(reinterpret_cast<const char*>(data), size, utc, &clock) ==
      hourgate::RuleRead::kRead) {
    const int64_t moved = clock.seconds - utc;
    if (moved > 93599 || moved < -93599 || clock.leap_second) __builtin_trap();
  }
  return 0;
}
