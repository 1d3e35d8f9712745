// libFuzzer target for the zone rules: any bytes as a zone file and as a
// rule string, at instants the input picks. Nothing may read outside the
// bytes, overflow or loop, whatever they hold.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/zone_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  int64_t utc = 0;
  std::memcpy(&utc, data, sizeof utc);
  utc >>= 8;  // instants within about 2^55 seconds of the epoch
  data += 8;
  size -= 8;
  hourgate::WallClock clock;
  hourgate::WallClockByZoneFile(data, size, utc, &clock);
  hourgate::WallClockByRule(reinterpret_cast<const char*>(data), size, utc, &clock);
  return 0;
}
