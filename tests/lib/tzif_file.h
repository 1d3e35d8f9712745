// Test helper: a TZif zone file built from its parts, whole: every count
// agrees with what follows it, so a test that leaves one field wrong
// (times out of order, no types, an indicator too few) is refused for
// that field alone. A test may still spoil single bytes of the result.
#ifndef HOURGATE_TESTS_TZIF_FILE_H_
#define HOURGATE_TESTS_TZIF_FILE_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hourgate::test {

struct TzifParts {
  char version = '2';                    // '\0' for version 1: no second block, no footer
  std::vector<int64_t> transitions = {};  // each to type i % the types' count
  std::vector<int32_t> offsets = {9 * 3600};
  std::vector<std::pair<int64_t, int32_t>> leaps = {};  // time, correction
  std::string footer = "\nJST-9\n";
  // The standard and UT indicators: one a type unless set (0 for none).
  int std_indicators = -1;
  int ut_indicators = -1;
};

inline std::string TzifFile(const TzifParts& p) {
  auto be = [](std::string& out, int64_t v, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
      out += static_cast<char>(static_cast<uint64_t>(v) >> shift);
    }
  };
  const std::string chars("JST\0", 4);
  auto block = [&](std::string& out, int time_size) {
    out += "TZif";
    out += p.version;
    out.append(15, '\0');
    const size_t types = p.offsets.size();
    const size_t isstd = p.std_indicators < 0 ? types : static_cast<size_t>(p.std_indicators);
    const size_t isut = p.ut_indicators < 0 ? types : static_cast<size_t>(p.ut_indicators);
    for (const size_t n : {isut, isstd, p.leaps.size(), p.transitions.size(), types,
                           chars.size()}) {
      be(out, static_cast<int64_t>(n), 4);
    }
    for (const int64_t t : p.transitions) be(out, t, time_size);
    for (size_t i = 0; i < p.transitions.size(); ++i) out += static_cast<char>(types == 0 ? 0 : i % types);
    for (const int32_t offset : p.offsets) {
      be(out, offset, 4);
      out += '\0';  // not daylight time
      out += '\0';  // the abbreviation at 0
    }
    out += chars;
    for (const auto& [t, correction] : p.leaps) {
      be(out, t, time_size);
      be(out, correction, 4);
    }
    out.append(isstd + isut, '\0');  // standard and UT indicators
  };
  std::string out;
  block(out, 4);
  if (p.version == '\0') return out;
  block(out, 8);
  return out + p.footer;
}

}  // namespace hourgate::test

#endif  // HOURGATE_TESTS_TZIF_FILE_H_
