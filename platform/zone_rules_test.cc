// The zone rules against a real oracle: the C library's own localtime_r
// (used here only, never by the program), for every zone file of the
// system at every transition and a second each side, from 1900 to 2100,
// and at random instants; and for rule strings of every form.
#include "platform/zone_rules.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/lib/tzif_file.h"

namespace hourgate {
namespace {

constexpr int64_t k1900 = -2208988800;
constexpr int64_t k1971 = 31536000;
constexpr int64_t k2100 = 4102444800;
const char kZoneFolder[] = "/usr/share/zoneinfo";

// The C library's wall clock at t under the TZ now set, as seconds of the
// local calendar (a leap second's :60 counts as the next second). Counted
// here from the fields: the library's timegm would take a zone's leap
// seconds out once more.
int64_t OracleWall(int64_t t) {
  const time_t at = static_cast<time_t>(t);
  tm local{};
  if (localtime_r(&at, &local) == nullptr) return INT64_MIN;
  int64_t year = local.tm_year + 1900;
  const int64_t month = local.tm_mon + 1;
  year -= month <= 2;  // days since 1970 of the date, by whole eras
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t of_era = year - era * 400;
  const int64_t of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + local.tm_mday - 1;
  const int64_t days = era * 146097 + of_era * 365 + of_era / 4 - of_era / 100 + of_year - 719468;
  return days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

int64_t OracleOffset(int64_t t) { return OracleWall(t) - t; }

// Instants where the oracle's offset changes, found by a weekly walk and
// then halving, from first to last: enough for rules, which never change
// twice in a week.
std::vector<int64_t> OracleChanges(int64_t first, int64_t last) {
  std::vector<int64_t> changes;
  constexpr int64_t kWeek = 7 * 86400;
  int64_t before = OracleOffset(first);
  for (int64_t t = first; t < last; t += kWeek) {
    const int64_t next = OracleOffset(t + kWeek);
    if (next == before) continue;
    int64_t low = t, high = t + kWeek;  // offset(low) == before != offset(high)
    while (high - low > 1) {
      const int64_t middle = low + (high - low) / 2;
      (OracleOffset(middle) == before ? low : high) = middle;
    }
    changes.push_back(high);
    before = next;
  }
  return changes;
}

// Sets TZ for the oracle; TZDIR names a folder with no files, so that a
// rule's name is never found as a zone file and a rule without dates
// takes the library's built-in dates rather than a posixrules file.
class OracleZone {
 public:
  explicit OracleZone(const std::string& tz) {
    // Under TMPDIR, where the test's files belong.
    const char* folder = getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/hourgate-zone-rules-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "no temporary folder: " << name;
    empty_ = name;
    setenv("TZDIR", empty_.c_str(), 1);
    setenv("TZ", tz.c_str(), 1);
    tzset();
  }
  ~OracleZone() {
    unsetenv("TZ");
    unsetenv("TZDIR");
    tzset();
    rmdir(empty_.c_str());
  }

 private:
  std::string empty_;
};

using test::TzifFile;
using test::TzifParts;

// The reader gets a buffer of exactly the file's size, no NUL after it: a
// read past the end is then the sanitizer build's to see, never hidden by
// a string's terminator.
std::optional<WallClock> ClockOf(const std::string& file, int64_t utc) {
  const std::unique_ptr<unsigned char[]> bytes(new unsigned char[file.size()]);
  memcpy(bytes.get(), file.data(), file.size());
  WallClock clock;
  if (!WallClockByZoneFile(bytes.get(), file.size(), utc, &clock)) return std::nullopt;
  return clock;
}

// Whole files of every version, read to the offset they give.
TEST(WallClockByZoneFile, ReadsEveryVersion) {
  struct Case {
    const char* what;
    TzifParts parts;
    int64_t utc;
    int64_t offset;
  };
  const Case cases[] = {
      {"version 1", {.version = '\0', .transitions = {100}, .offsets = {3600, 7200}}, 150, 3600},
      {"version 1, before its transition",
       {.version = '\0', .transitions = {100, 200}, .offsets = {3600, 7200}}, 150, 3600},
      {"version 1, after it", {.version = '\0', .transitions = {100, 200}, .offsets = {3600, 7200}},
       250, 7200},
      {"version 2, the footer", {.version = '2'}, 1'700'000'000, 9 * 3600},
      {"version 3", {.version = '3', .footer = "\n<+0545>-5:45\n"}, 0, 5 * 3600 + 45 * 60},
      {"version 4", {.version = '4', .footer = "\nEST5EDT,M3.2.0,M11.1.0\n"},
       1'780'000'000 /* June 2026 */, -4 * 3600},
      {"an empty footer: the last type",
       {.transitions = {100, 200}, .offsets = {3600, 7200}, .footer = "\n\n"}, 1'000'000, 7200},
      {"before the first transition: the first type",
       {.transitions = {100, 200}, .offsets = {3600, 7200}}, -5'000'000'000, 3600},
      {"between transitions", {.transitions = {100, 200, 300}, .offsets = {3600, 7200}}, 299, 7200},
      {"at the last transition: the footer", {.transitions = {100, 200}, .offsets = {3600, 7200}},
       200, 9 * 3600},
  };
  for (const Case& c : cases) {
    const std::optional<WallClock> clock = ClockOf(TzifFile(c.parts), c.utc);
    ASSERT_TRUE(clock.has_value()) << c.what;
    EXPECT_EQ(clock->seconds - c.utc, c.offset) << c.what;
  }
}

// Leap records are a time and a correction, 8 bytes in version 1's block
// and 12 in the 64-bit one: the clock takes the correction out, and at an
// inserted leap second shows its :60.
TEST(WallClockByZoneFile, TakesLeapSecondsOut) {
  for (const char version : {'\0', '2', '4'}) {
    const std::string file = TzifFile({.version = version,
                                       .offsets = {0},
                                       .leaps = {{1000, 1}, {2001, 2}},
                                       .footer = "\nUTC0\n"});
    struct Point {
      int64_t utc, seconds;
      bool leap_second;
    };
    for (const Point& p : {Point{999, 999, false}, Point{1000, 999, true}, Point{1001, 1000, false},
                           Point{2001, 1999, true}, Point{5000, 4998, false}}) {
      const std::optional<WallClock> clock = ClockOf(file, p.utc);
      ASSERT_TRUE(clock.has_value()) << int{version};
      EXPECT_EQ(clock->seconds, p.seconds) << int{version} << " at " << p.utc;
      EXPECT_EQ(clock->leap_second, p.leap_second) << int{version} << " at " << p.utc;
    }
  }
  // A removed leap second is no inserted one, and neither is the expiry
  // of a version 4 table (the last correction repeated).
  struct Table {
    char version;
    std::vector<std::pair<int64_t, int32_t>> leaps;
    int64_t seconds;
  };
  for (const Table& t : {Table{'2', {{1000, 1}, {2000, 0}}, 2000}, Table{'4', {{1000, 1}, {2000, 1}}, 1999}}) {
    const std::optional<WallClock> clock =
        ClockOf(TzifFile({.version = t.version, .offsets = {0}, .leaps = t.leaps, .footer = "\n\n"}), 2000);
    ASSERT_TRUE(clock.has_value()) << t.version;
    EXPECT_EQ(clock->seconds, t.seconds) << t.version;
    EXPECT_FALSE(clock->leap_second) << t.version;
  }
}

// Anything but one whole, consistent file is refused: never a time read
// from bytes that were not checked. Each file is whole but for the one
// fault it names, so each is refused by that fault's own check.
TEST(WallClockByZoneFile, RefusesAllButWholeConsistentFiles) {
  const std::string v1 = TzifFile({.version = '\0', .transitions = {100}});
  const std::string v2 = TzifFile({.transitions = {100, 200}, .offsets = {3600, 7200}});
  auto spoiled = [](std::string file, size_t at, char byte) {
    file[at] = byte;
    return file;
  };
  const std::string v2_first_block = TzifFile({.version = '\0', .transitions = {100, 200},
                                               .offsets = {3600, 7200}});
  const size_t second = v2_first_block.size();  // where the 64-bit block's header starts
  const size_t second_data = second + 44;
  struct Case {
    std::string what;
    std::string file;
  };
  std::vector<Case> cases = {
      {"empty", ""},
      {"a version 1 file padded by a byte", v1 + '\0'},
      {"a version 1 file one byte short", v1.substr(0, v1.size() - 1)},
      {"a one-byte footer", TzifFile({.footer = "\n"})},
      {"no footer", TzifFile({.footer = ""})},
      {"a footer without its last newline", TzifFile({.footer = "\nJST-9"})},
      {"a footer without its first newline", TzifFile({.footer = "xJST-9\n"})},
      {"a footer of two lines", TzifFile({.footer = "\nJST\n-9\n"})},
      {"a footer that is no rule", TzifFile({.footer = "\nJapan\n"})},
      {"a footer whose rule goes wrong", TzifFile({.footer = "\nEST5EDT,M3.2.0\n"})},
      {"padded past the footer", v2 + "x"},
      {"version 5", spoiled(v2, 4, '5')},
      {"version 1 spelled '1'", spoiled(v2, 4, '1')},
      {"a second header of version 1", spoiled(v2, second + 4, '\0')},
      {"no local time type", TzifFile({.offsets = {}})},
      {"no local time type, no footer rule", TzifFile({.offsets = {}, .footer = "\n\n"})},
      {"a count that promises far more", spoiled(v2, 20 + 12, '\x7f')},
      {"a transition to a type that is not there", spoiled(v2, second_data + 16 + 1, '\x02')},
      {"times that go back", TzifFile({.transitions = {200, 100}, .offsets = {3600, 7200}})},
      {"two equal transition times",
       TzifFile({.transitions = {100, 100}, .offsets = {3600, 7200}})},
      {"one UT indicator for two types", TzifFile({.offsets = {3600, 7200}, .ut_indicators = 1})},
      {"one standard indicator for two types",
       TzifFile({.offsets = {3600, 7200}, .std_indicators = 1})},
      {"an abbreviation past the characters", spoiled(v2, second_data + 18 + 5, '\x04')},
      {"daylight that is neither 0 nor 1", spoiled(v2, second_data + 18 + 4, '\x02')},
      {"a standard indicator that is neither 0 nor 1", spoiled(v2, v2.size() - 11, '\x02')},
      {"a UT indicator that is neither 0 nor 1", spoiled(v2, v2.size() - 9, '\x02')},
      {"an offset of -2^31", TzifFile({.offsets = {INT32_MIN}, .footer = "\n\n"})},
      {"leap corrections two apart", TzifFile({.leaps = {{1000, 1}, {2000, 3}}})},
      {"a first leap correction of 2 before version 4", TzifFile({.leaps = {{1000, 2}}})},
      {"leap seconds that go back", TzifFile({.leaps = {{2000, 1}, {1000, 2}}})},
      {"two equal leap times", TzifFile({.leaps = {{1000, 1}, {1000, 2}}})},
      {"a version 4 correction repeated mid-table",
       TzifFile({.version = '4', .leaps = {{1000, 1}, {2000, 1}, {3000, 2}}})},
      {"a correction repeated before version 4", TzifFile({.leaps = {{1000, 1}, {2000, 1}}})},
  };
  // Each byte of each header's magic.
  for (const size_t header : {size_t{0}, second}) {
    for (size_t i = 0; i < 4; ++i) {
      cases.push_back({"magic byte " + std::to_string(i) + " of the header at " +
                           std::to_string(header),
                       spoiled(v2, header + i, '#')});
    }
  }
  for (const Case& c : cases) EXPECT_FALSE(ClockOf(c.file, 150).has_value()) << c.what;
  // What is allowed: version 4 may start its leap table anywhere and
  // repeat its last correction (the table's expiry); either indicator
  // table may be left out.
  struct Allowed {
    const char* what;
    TzifParts parts;
  };
  const Allowed allowed[] = {
      {"version 4 starting at 27, then its expiry",
       {.version = '4', .leaps = {{1000, 27}, {2000, 27}}}},
      {"no UT indicators", {.offsets = {3600, 7200}, .ut_indicators = 0}},
      {"no standard indicators", {.offsets = {3600, 7200}, .std_indicators = 0}},
      {"neither", {.offsets = {3600, 7200}, .std_indicators = 0, .ut_indicators = 0}},
  };
  for (const Allowed& a : allowed) EXPECT_TRUE(ClockOf(TzifFile(a.parts), 150)) << a.what;
  // Cut anywhere, or one byte longer, a whole file is refused.
  for (size_t size = 0; size < v2.size(); ++size) {
    EXPECT_FALSE(ClockOf(v2.substr(0, size), 150).has_value()) << size;
  }
  for (size_t size = 0; size < v1.size(); ++size) {
    EXPECT_FALSE(ClockOf(v1.substr(0, size), 150).has_value()) << size;
  }
  EXPECT_TRUE(ClockOf(v2, 150).has_value());
  EXPECT_TRUE(ClockOf(v1, 150).has_value());
  // Cut in place, so that the next byte in memory is the file's own: a
  // one-byte footer followed by the "E" of a rule is no footer.
  const std::string with_rule = TzifFile({.footer = "\nEST5\n"});
  const size_t footer = with_rule.size() - 6;
  ASSERT_EQ(with_rule.substr(footer, 2), "\nE");
  for (size_t size = 0; size < with_rule.size(); ++size) {
    WallClock clock;
    EXPECT_FALSE(WallClockByZoneFile(reinterpret_cast<const unsigned char*>(with_rule.data()), size,
                                     150, &clock))
        << size;
  }
  EXPECT_TRUE(ClockOf(with_rule, 150).has_value());
}

// The times and the type indexes are checked a few at a time: a time
// that goes back or repeats, or an index past the types, is refused
// wherever it stands in a table of any length, in both blocks' sizes.
TEST(WallClockByZoneFile, RefusesATimeOrIndexOutOfPlaceAnywhereInTheTable) {
  for (const char version : {'\0', '2'}) {
    const size_t time_size = version == '\0' ? 4 : 8;
    for (size_t count = 1; count <= 40; ++count) {
      TzifParts parts{.version = version, .transitions = {}, .offsets = {3600, 7200}};
      for (size_t i = 0; i < count; ++i) parts.transitions.push_back(1000 * int64_t(i));
      const std::string whole = TzifFile(parts);
      // Where the block that is read starts its data: the only one in
      // version 1, the second otherwise.
      const size_t data = version == '\0' ? 44 : TzifFile({.version = '\0', .transitions = parts.transitions, .offsets = {3600, 7200}}).size() + 44;
      const std::string where = std::string(version == '\0' ? "version 1" : "version 2") +
                                ", " + std::to_string(count) + " times";
      ASSERT_TRUE(ClockOf(whole, 1500).has_value()) << where;
      for (size_t k = 0; k < count; ++k) {
        std::string bad_index = whole;
        bad_index[data + count * time_size + k] = '\x02';
        EXPECT_FALSE(ClockOf(bad_index, 1500).has_value()) << where << ", index " << k;
        if (k == 0) continue;
        for (const int64_t step : {int64_t{0}, int64_t{-1}}) {
          TzifParts out_of_order = parts;
          out_of_order.transitions[k] = out_of_order.transitions[k - 1] + step;
          EXPECT_FALSE(ClockOf(TzifFile(out_of_order), 1500).has_value())
              << where << ", time " << k << (step == 0 ? " repeated" : " back");
        }
      }
    }
  }
}

// A zone file is read whatever its size: 10 KiB of transitions, as a
// zone with a long history has, and past 64 KiB (how much is taken in is
// the reader's limit, not the format's).
TEST(WallClockByZoneFile, ReadsFilesOfAnySize) {
  for (const size_t transitions : {size_t{730}, size_t{5000}}) {
    TzifParts parts{.offsets = {3600, 7200}, .footer = "\n\n"};
    for (size_t i = 0; i < transitions; ++i) parts.transitions.push_back(1000 * int64_t(i));
    const std::string file = TzifFile(parts);
    ASSERT_GE(file.size(), transitions == 730 ? 10u * 1024 : 64u * 1024 + 1);
    for (const int64_t utc : {int64_t{-1}, int64_t{0}, int64_t{1500}, int64_t{1000} * 729 + 999,
                              int64_t{1000} * int64_t(transitions)}) {
      const std::optional<WallClock> clock = ClockOf(file, utc);
      ASSERT_TRUE(clock.has_value()) << file.size() << " bytes";
      const int64_t index = utc < 0 ? 0 : std::min<int64_t>(utc / 1000, int64_t(transitions) - 1);
      EXPECT_EQ(clock->seconds - utc, index % 2 == 0 ? 3600 : 7200) << utc;
    }
  }
}

// The grammar's limits, each side of each: a name of three letters, an
// offset of 24 hours, Jn from 1 to 365, n from 0 to 365, weeks 1 to 5,
// weekdays 0 to 6, minutes and seconds to 59, times of day
// to 167 hours. A name followed by the start of an offset is a rule from
// there on: an offset out of range or cut short is a malformed rule.
TEST(WallClockByRule, TellsARuleFromNoRuleAndFromAMalformedOne) {
  struct Case {
    const char* text;
    RuleRead read;
  };
  const Case cases[] = {
      {"JST-9", RuleRead::kRead},
      {"<+0330>-3:30", RuleRead::kRead},
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", RuleRead::kRead},
      {"EST5EDT", RuleRead::kRead},
      {"EST5EDT4,M3.2.0/2:00:00,M11.1.0/2:00:00", RuleRead::kRead},
      {"EST5EDT,0/0,J365/25", RuleRead::kRead},
      {"EST5EDT,0,365", RuleRead::kRead},   // the n form counts February 29
      {"EST5EDT,J1,J365", RuleRead::kRead},
      {"EST5EDT,M1.1.0,M12.5.6", RuleRead::kRead},
      {"AAA3BBB,J60/167,300/-167", RuleRead::kRead},
      {"AAA3BBB,J60/167:00:00,300/-167:00:00", RuleRead::kRead},
      {"EST5:00:59", RuleRead::kRead},
      {"EST5:59", RuleRead::kRead},
      {"HGT+23:59:59", RuleRead::kRead},
      {"AAA24BBB-24:00:00", RuleRead::kRead},  // offsets up to 24 hours
      {"EST-24", RuleRead::kRead},
      {"UTC0", RuleRead::kRead},
      {"", RuleRead::kNoRule},
      {"UTC", RuleRead::kNoRule},           // a name, no offset
      {"Etc/UTC", RuleRead::kNoRule},
      {"Europe/Nowhere", RuleRead::kNoRule},
      {"ES5", RuleRead::kNoRule},           // a name of two letters
      {"<AB>5", RuleRead::kNoRule},
      {"<EST5", RuleRead::kNoRule},         // a name never closed
      {"5EST", RuleRead::kNoRule},
      // An offset that starts and then goes wrong.
      {"EST25", RuleRead::kMalformed},      // past 24 hours
      {"EST-25", RuleRead::kMalformed},
      {"EST1234", RuleRead::kMalformed},
      {"EST24:60", RuleRead::kMalformed},
      {"EST5:60", RuleRead::kMalformed},
      {"ABC3:60", RuleRead::kMalformed},
      {"EST5:00:60", RuleRead::kMalformed},
      {"EST5:", RuleRead::kMalformed},      // cut short
      {"EST04:", RuleRead::kMalformed},
      {"EST5:00:", RuleRead::kMalformed},
      {"EST+", RuleRead::kMalformed},
      {"EST-", RuleRead::kMalformed},
      {"EST5\n", RuleRead::kMalformed},     // a trailing newline
      {"EST5EDT\n", RuleRead::kMalformed},
      {"EST5 ", RuleRead::kMalformed},
      // What follows the offset.
      {"EST5ED", RuleRead::kMalformed},
      {"EST5EDT25", RuleRead::kMalformed},
      {"EST5EDT4:60", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0", RuleRead::kMalformed},  // no end
      {"EST5EDT,M13.2.0,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M0.2.0,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.0.0,M11.1.0", RuleRead::kMalformed},  // week 0
      {"EST5EDT,M3.6.0,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.7,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.10,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,J0,J365", RuleRead::kMalformed},
      {"EST5EDT,J1,J366", RuleRead::kMalformed},
      {"EST5EDT,0,366", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0/168,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0/-168,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0/1:60,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0/2:00:60,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0/,M11.1.0", RuleRead::kMalformed},
      // Leading zeros, in every field alike: the value alone is judged.
      {"EST0005", RuleRead::kRead},
      {"EST-0005", RuleRead::kRead},
      {"EST5:030", RuleRead::kRead},
      {"EST5:00:0059", RuleRead::kRead},
      {"EST5EDT0004", RuleRead::kRead},
      {"EST5EDT,J0060,J0365", RuleRead::kRead},
      {"EST5EDT,0059,000", RuleRead::kRead},
      {"EST5EDT,M003.2.0,M11.1.0", RuleRead::kRead},
      {"EST5EDT,M03.2.0,M11.1.0", RuleRead::kRead},
      {"EST5EDT,M3.02.0,M11.1.0", RuleRead::kRead},
      {"EST5EDT,M3.2.00,M11.1.0", RuleRead::kRead},
      {"EST5EDT,M3.2.06,M11.1.0", RuleRead::kRead},
      {"EST5EDT,M3.2.0/0002,M11.1.0/002", RuleRead::kRead},
      {"EST5EDT,M3.2.0/02:000,M11.1.0/2:00:000", RuleRead::kRead},
      {"EST5EDT,M3.2.0/0167,M11.1.0/-0167", RuleRead::kRead},
      {"EST0000000000000000000000005", RuleRead::kRead},
      {"EST025", RuleRead::kMalformed},  // out of range however written
      {"EST5:060", RuleRead::kMalformed},
      {"EST5EDT,J0366,J1", RuleRead::kMalformed},
      {"EST5EDT,0366,1", RuleRead::kMalformed},
      {"EST5EDT,M013.2.0,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.06.0,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.07,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0/0168,M11.1.0", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0/2:00:060,M11.1.0", RuleRead::kMalformed},
      {"EST99999999999999999999999999", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0,M11.1.0x", RuleRead::kMalformed},
      {"EST5EDT,M3.2.0,M11.1.0\n", RuleRead::kMalformed},
  };
  for (const Case& c : cases) {
    WallClock clock;
    EXPECT_EQ(WallClockByRule(c.text, strlen(c.text), 0, &clock), c.read) << c.text;
  }
}

// Offsets east of UTC at fixed instants, worked out by hand from each
// rule's words (the C libraries read some of these otherwise, so they
// cannot be the oracle): the latest year's change at or before the
// instant decides, whichever year's date it falls in; a year whose
// daylight period lasts a year or longer has none.
TEST(WallClockByRule, TheLatestYearsChangeAtOrBeforeTheInstantDecides) {
  struct Case {
    const char* rule;
    int64_t utc;
    int64_t offset;
    const char* why;
  };
  const Case cases[] = {
      {"STD5DST,J365/30,J365/28", 1704085230, -4 * 3600,
       "2024-01-01 05:00:30 UTC: 2022's start, on 2023-01-01 11:00 UTC"},
      {"STD5DST,J365/30,J365/28", 1704096000 - 1, -4 * 3600, "2023's end is at 08:00 UTC"},
      {"STD5DST,J365/30,J365/28", 1704096000, -5 * 3600, "2023's end"},
      {"STD5DST,J365/30,J365/28", 1704106800, -4 * 3600, "2023's start, at 11:00 UTC"},
      {"STD5DST,J365/167,J365/160", 1704085230, -4 * 3600, "2022's start, on 2023-01-07"},
      {"STD5DST,J365/167,J365/160", 1704571200 - 1, -4 * 3600, "2023's end, 2024-01-06 20:00 UTC"},
      {"STD5DST,J365/167,J365/160", 1704571200, -5 * 3600, "2023's end"},
      {"STD5DST,J365/167,J365/160", 1704600000 - 1, -5 * 3600, "2023's start, 04:00 UTC"},
      {"STD5DST,J365/167,J365/160", 1704600000, -4 * 3600, "2023's start"},
      {"<-2130>+7:25:24<UzZ8>,364/87:45,364/87:45", -5364662400, -(7 * 3600 + 25 * 60 + 24) + 3600,
       "1800-01-01: 1798's start, on 1799-01-03"},
      {"AAA3BBB,M9.2.0,J260/-167", 1735707630, -3 * 3600,
       "2025-01-01 05:00:30: 2024's end (Sep 10) came after its start (Sep 8)"},
      {"AAA-10BBB,J1/0,J200", 63036000, 11 * 3600, "1972's start at its local midnight"},
      {"AAA-10BBB,J1/0,J200", 63036000 - 1, 10 * 3600, "just before it"},
      {"ZST5ZDT,0/0,J365/24", 2303683200, -4 * 3600, "2043-01-01 00:00: 2042's end is at 04:00"},
      {"ZST5ZDT,0/0,J365/24", 2303683200 + 4 * 3600, -5 * 3600, "2042's end"},
      {"ZST5ZDT,0/0,J365/24", 2303683200 + 5 * 3600, -4 * 3600, "2043's start"},
      {"AAA5BBB,M3.2.0,M11.1.0", -15724800, -4 * 3600, "1969-07-03 00:00: daylight"},
      {"AAA5BBB,M3.2.0,M11.1.0", -25722000 - 1, -5 * 3600, "1969-03-09 07:00 UTC, Sunday"},
      {"AAA5BBB,M3.2.0,M11.1.0", -25722000, -4 * 3600, "1969's start"},
      {"AAA5BBB,M3.2.0,M11.1.0", -5162400 - 1, -4 * 3600, "1969-11-02 06:00 UTC, Sunday"},
      {"AAA5BBB,M3.2.0,M11.1.0", -5162400, -5 * 3600, "1969's end"},
      {"EST5EDT,0/0,J365/25", 1767225600, -4 * 3600, "year-round daylight at the new year"},
      // A daylight period of a year or longer: no change, daylight time.
      {"EST5EDT,J1/0,J365/26", 1752580800, -4 * 3600, "2025-07-15: 2025's period is 365 d 1 h"},
      {"EST5EDT,0/0,365/25", 1814400000, -4 * 3600, "2027-07-01: 366 d in a year of 365"},
      {"EST5EDT,0/0,365/25", 1720000000, -4 * 3600, "2024-07-03: 366 d in a year of 366"},
      // Two years' changes at one instant, in both orders: the later
      // year's decides.
      {"EST5EDT,0/0,J365/25", 1767243600, -4 * 3600,
       "2026-01-01 05:00 UTC: 2025's end and 2026's start, both none"},
      {"EST5EDT,J365/25,0/2", 1767247200, -5 * 3600,
       "2026-01-01 06:00 UTC: 2025's start and 2026's end, 2026's"},
      {"EST5EDT,J365/25,0/2", 1767247200 - 1, -5 * 3600,
       "2025's end, its start overruled by 2026's end: never daylight"},
      {"EST5EDT,J365/25,0/2", 1782000000, -5 * 3600, "2026-06-21"},
      // Interleaved: 2025's start (2026-01-01 02:00 local, 08:00 UTC) comes
      // after 2026's end (02:00 daylight time, 07:00 UTC).
      {"AAA6BBB,365,J1", 1767250800, -6 * 3600, "2026-01-01 07:00 UTC: 2026's end"},
      {"AAA6BBB,365,J1", 1767254400, -6 * 3600, "08:00 UTC: 2025's start, overruled"},
      {"AAA6BBB,365,J1", 1782000000, -6 * 3600, "2026-06-21"},
      {"AAA6BBB,365,J1", 1735632000, -5 * 3600, "2024-12-31 08:00 UTC: leap 2024's start"},
      {"AAA6BBB,365,J1", 1735714800 - 1, -5 * 3600, "2025-01-01 07:00 UTC less a second"},
      {"AAA6BBB,365,J1", 1735714800, -6 * 3600, "2025's end"},
  };
  for (const Case& c : cases) {
    WallClock clock;
    ASSERT_EQ(WallClockByRule(c.rule, strlen(c.rule), c.utc, &clock), RuleRead::kRead) << c.rule;
    EXPECT_EQ(clock.seconds - c.utc, c.offset) << c.rule << " at " << c.utc << ": " << c.why;
  }
}

// Rules with the grammar's extremes (times of day from -167 to 167 hours,
// offsets to 24:59:59, the first and last days of the year, week 5),
// generated with the offset at instants around their changes by a model
// of their own (tests/data/rule_changes.py).
TEST(WallClockByRule, RulesWithExtremeTimesGiveTheChangeInForce) {
  struct Case {
    const char* rule;
    std::vector<std::pair<int64_t, int64_t>> offsets;  // at utc, seconds east
  };
  const Case cases[] = {
#include "tests/data/rule_changes.inc"
  };
  int mismatches = 0;
  size_t instants = 0;
  for (const Case& c : cases) {
    for (const auto& [utc, offset] : c.offsets) {
      ++instants;
      WallClock clock;
      ASSERT_EQ(WallClockByRule(c.rule, strlen(c.rule), utc, &clock), RuleRead::kRead) << c.rule;
      if (clock.seconds - utc != offset && ++mismatches <= 10) {
        ADD_FAILURE() << c.rule << " at " << utc << ": " << clock.seconds - utc << " s east, not "
                      << offset;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << instants << " instants";
}

// The readings of four other readers (glibc, musl, Python's zoneinfo and
// the tz project's reference code) of random rules, half of them of the
// shapes where the changes of neighbouring years meet, as measured once:
// at each instant hourgate gives one of the readings it may give there
// (tests/data/rule_readings.py says which, and how the instants were drawn).
struct ReadersReading {
  static constexpr int32_t kNone = INT32_MIN;
  int rule;
  int64_t utc;
  int32_t offset, or_offset = kNone, or_third = kNone, or_fourth = kNone;
};
#include "tests/data/rule_readings.inc"

TEST(WallClockByRule, GivesAReadingTheOtherReadersGive) {
  int mismatches = 0;
  for (const ReadersReading& r : kReadersReadings) {
    const char* const rule = kReadRules[r.rule];
    WallClock clock;
    ASSERT_EQ(WallClockByRule(rule, strlen(rule), r.utc, &clock), RuleRead::kRead) << rule;
    const int64_t offset = clock.seconds - r.utc;
    if (offset != r.offset && offset != r.or_offset && offset != r.or_third &&
        offset != r.or_fourth && ++mismatches <= 10) {
      ADD_FAILURE() << rule << " at " << r.utc << ": " << offset << " s east, the readers "
                    << r.offset << (r.or_offset == r.kNone ? "" : " or another");
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << std::size(kReadersReadings) << " instants";
}

// A view of part of a rule reads as those bytes alone would, whatever
// follows them in memory: "E" followed by "ST5" is no rule.
TEST(WallClockByRule, ReadsNoByteBeyondItsView) {
  const std::string rule = "EST5EDT,M3.2.0/2,M11.1.0";
  for (size_t size = 0; size <= rule.size(); ++size) {
    const std::unique_ptr<char[]> alone(new char[size]);
    memcpy(alone.get(), rule.data(), size);
    WallClock in_place, by_itself;
    const RuleRead read = WallClockByRule(rule.data(), size, 1752580800, &in_place);
    EXPECT_EQ(read, WallClockByRule(alone.get(), size, 1752580800, &by_itself)) << size;
    if (read == RuleRead::kRead) {
      EXPECT_EQ(in_place.seconds, by_itself.seconds) << size;
    }
  }
  WallClock clock;
  EXPECT_EQ(WallClockByRule("EST5", 1, 0, &clock), RuleRead::kNoRule);
  EXPECT_EQ(WallClockByRule("EST5EDT", 4, 0, &clock), RuleRead::kRead);
  EXPECT_EQ(clock.seconds, -5 * 3600);
}

// The whole range of instants: the proleptic calendar repeats every 400
// years (146097 days, a whole number of weeks), so a rule's offset at the
// range's ends is its offset 400 years times as many cycles nearer to
// now; and a fixed offset is added there without overflow.
TEST(WallClockByRule, ReadsTheWholeRangeOfInstants) {
  constexpr int64_t kCycle = 146097 * int64_t{86400};
  constexpr int64_t kYear = 366 * int64_t{86400};
  for (const char* rule : {"EST5EDT", "AEST-10AEDT,M10.1.0,M4.1.0/3", "STD5DST,J365/167,J365/160",
                           "AAA24BBB-24:59:59,0/-167,365/167", "JST-9", "HGT+24:59:59"}) {
    // Every half hour of the first year of the range and of its last.
    for (const int64_t first : {kEarliestUtc, kLatestUtc - kYear}) {
      const int64_t near_first = first - (first / kCycle) * kCycle;  // within 400 years of 1970
      int mismatches = 0;
      for (int64_t step = 0; step <= kYear; step += 1800) {
        const int64_t utc = first + step, near = near_first + step;
        WallClock far_clock, near_clock;
        ASSERT_EQ(WallClockByRule(rule, strlen(rule), utc, &far_clock), RuleRead::kRead);
        ASSERT_EQ(WallClockByRule(rule, strlen(rule), near, &near_clock), RuleRead::kRead);
        if (far_clock.seconds - utc != near_clock.seconds - near && ++mismatches <= 3) {
          ADD_FAILURE() << rule << " at " << utc << ": " << far_clock.seconds - utc
                        << " s east, 400-year cycles nearer " << near_clock.seconds - near;
        }
      }
      EXPECT_EQ(mismatches, 0) << rule << " from " << first;
    }
  }
  WallClock clock;
  ASSERT_EQ(WallClockByRule("JST-9", 5, kLatestUtc, &clock), RuleRead::kRead);
  EXPECT_EQ(clock.seconds, kLatestUtc + 9 * 3600);
  ASSERT_EQ(WallClockByRule("HGT+24:59:59", 12, kEarliestUtc, &clock), RuleRead::kRead);
  EXPECT_EQ(clock.seconds, kEarliestUtc - (24 * 3600 + 59 * 60 + 59));
  // A zone file: before its first transition, past its last (the footer),
  // and under its leap seconds.
  const std::string file = TzifFile({.transitions = {100, 200},
                                     .offsets = {INT32_MAX, INT32_MIN + 1},
                                     .leaps = {{1000, 1}},
                                     .footer = "\nAAA24BBB-24:59:59,0/-167,365/167\n"});
  const std::optional<WallClock> earliest = ClockOf(file, kEarliestUtc);
  ASSERT_TRUE(earliest.has_value());
  EXPECT_EQ(earliest->seconds, kEarliestUtc + INT32_MAX);
  const int64_t near = kLatestUtc % kCycle + kCycle;  // past the transitions and the leap
  const std::optional<WallClock> latest = ClockOf(file, kLatestUtc);
  const std::optional<WallClock> near_clock = ClockOf(file, near);
  ASSERT_TRUE(latest && near_clock);
  EXPECT_EQ(latest->seconds - kLatestUtc, near_clock->seconds - near);
}

// Rules of every form, beside the library's reading of the same string,
// from 1971 (the C library works out rules of earlier years wrongly) to
// 2100: at random instants and a second around each change.
TEST(WallClockByRule, AgreesWithTheCLibrary) {
  const char* const rules[] = {
      "JST-9",
      "<+0545>-5:45",
      "HGT+23:59:59",
      "EST5EDT",  // no dates: the United States' own
      "EST5EDT,M3.2.0,M11.1.0",
      "CET-1CEST,M3.5.0,M10.5.0/3",
      "AEST-10AEDT,M10.1.0,M4.1.0/3",          // southern: daylight over new year
      "IST-1GMT0,M10.5.0,M3.5.0/1",            // daylight that is negative
      "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",      // negative times of day
      "EET-2EEST,M4.5.5/0,M10.5.4/24",         // 24:00, week 5
      "<-04>4<-03>,M9.1.6/24,M4.1.6/24",
      "NZST-12NZDT,M9.5.0,M4.1.0/3",
      "LHST-10:30LHDT-11,M10.1.0,M4.1.0",      // half an hour of daylight
      "AAA3BBB,J60/2:00:01,J300/100",          // Jn, past 24 hours
      "CCC-4:15:30DDD-5,59/0,299/167",         // zero-based n, 167 hours
      "EEE2FFF,J1/0,J31/0",
      "GGG+2HHH+1,M2.5.0,M12.5.6/12",
      // Weeks 1 to 4 of January, February and December.
      "JJJ4KKK,M1.1.0,M12.4.6",
      "LLL-3MMM,M2.2.3/1,M12.3.1",
      "NNN5OOO,M12.1.0,M1.4.4",
      "PPP-1QQQ,M1.2.1,M2.3.5",
      "RRR2SSS,M2.1.6,M12.2.2",
      "TTT-2UUU,M1.3.2,M2.4.0",
  };
  std::mt19937_64 random(20261225);
  for (const char* rule : rules) {
    OracleZone zone(rule);
    std::vector<int64_t> instants = OracleChanges(k1971 + 86400 * 7, k2100);
    const size_t changes = instants.size();
    // From 1971 to 2100, two changes a year for a rule with daylight time.
    if (std::strchr(rule, ',') != nullptr || std::strcmp(rule, "EST5EDT") == 0) {
      EXPECT_GE(changes, 2u * 128) << rule;
    }
    for (size_t i = 0; i < changes; ++i) {
      instants.push_back(instants[i] - 1);
      instants.push_back(instants[i] + 1);
    }
    for (int i = 0; i < 2000; ++i) {
      instants.push_back(k1971 + 86400 * 7 +
                         static_cast<int64_t>(random() % uint64_t(k2100 - k1971 - 86400 * 14)));
    }
    int mismatches = 0;
    for (const int64_t t : instants) {
      WallClock clock;
      ASSERT_EQ(WallClockByRule(rule, strlen(rule), t, &clock), RuleRead::kRead) << rule;
      const int64_t oracle = OracleWall(t);
      if (clock.seconds != oracle && ++mismatches <= 3) {
        ADD_FAILURE() << rule << " at " << t << ": " << clock.seconds - t << " s east, the C library "
                      << oracle - t;
      }
      EXPECT_FALSE(clock.leap_second);
    }
    EXPECT_EQ(mismatches, 0) << rule << " (" << changes << " changes, " << instants.size()
                             << " instants)";
  }
}

// A year-round daylight rule (dates that meet at new year) is daylight
// all year, new year's night included.
TEST(WallClockByRule, YearRoundDaylightStaysDaylightOverNewYear) {
  const char rule[] = "EST5EDT,0/0,J365/25";
  for (const int64_t t : {int64_t{1767225600} /* 2026-01-01 00:00 UTC */, int64_t{1767243600} - 1,
                          int64_t{1767243600}, int64_t{1782000000}}) {
    WallClock clock;
    ASSERT_EQ(WallClockByRule(rule, sizeof rule - 1, t, &clock), RuleRead::kRead);
    EXPECT_EQ(clock.seconds - t, -4 * 3600) << t;
  }
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  FILE* in = fopen(path.c_str(), "rb");
  if (in == nullptr) return bytes;
  char chunk[4096];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
  fclose(in);
  return bytes;
}

void FindZoneFiles(const std::string& folder, std::vector<std::string>& out) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) continue;
    if (S_ISDIR(s.st_mode)) {
      FindZoneFiles(path, out);
    } else if (S_ISREG(s.st_mode)) {
      out.push_back(path);
    }
  }
  closedir(dir);
}

// The transition and leap second times a zone file holds, read here on
// their own: the 64-bit block of a version 2 or later file, else the
// 32-bit one.
std::vector<int64_t> TransitionsOf(const std::string& file) {
  auto count = [&](size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(file.data() + at);
    return uint64_t{b[0]} << 24 | uint64_t{b[1]} << 16 | uint64_t{b[2]} << 8 | b[3];
  };
  auto block = [&](size_t at, size_t time_size) {
    return count(at + 32) * (time_size + 1) + count(at + 36) * 6 + count(at + 40) +
           count(at + 28) * (time_size + 4) + count(at + 24) + count(at + 20);
  };
  size_t header = 0, time_size = 4;
  if (file[4] != '\0') {
    header = static_cast<size_t>(44 + block(0, 4));
    time_size = 8;
  }
  auto time_at = [&](size_t at) {
    uint64_t v = 0;
    for (size_t k = 0; k < time_size; ++k) v = v << 8 | static_cast<unsigned char>(file[at + k]);
    return time_size == 4 ? int64_t{static_cast<int32_t>(v)} : static_cast<int64_t>(v);
  };
  std::vector<int64_t> times;
  const uint64_t transitions = count(header + 32);
  for (uint64_t i = 0; i < transitions; ++i) {
    times.push_back(time_at(static_cast<size_t>(header + 44 + i * time_size)));
  }
  // The leap seconds too: the clock at each and around it.
  const size_t leaps = static_cast<size_t>(header + 44 + transitions * (time_size + 1) +
                                           count(header + 36) * 6 + count(header + 40));
  for (uint64_t i = 0; i < count(header + 28); ++i) {
    times.push_back(time_at(static_cast<size_t>(leaps + i * (time_size + 4))));
  }
  return times;
}

// Every zone file of the system, each content once: its transitions and
// the changes of its footer's rule up to 2100, a second each side, and
// random instants from 1900 to 2100.
TEST(WallClockByZoneFile, AgreesWithTheCLibraryForEverySystemZone) {
  std::vector<std::string> paths;
  FindZoneFiles(kZoneFolder, paths);
  if (paths.empty()) GTEST_SKIP() << kZoneFolder << " holds no zone files (Debian package tzdata)";
  std::set<std::string> seen;
  std::mt19937_64 random(1243);
  int zones = 0;
  int64_t checked = 0, leap_seconds = 0;
  for (const std::string& path : paths) {
    const std::string file = ReadFile(path);
    if (file.compare(0, 4, "TZif") != 0 || !seen.insert(file).second) continue;
    ++zones;
    OracleZone zone(":" + path);
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    std::vector<int64_t> instants;
    const std::vector<int64_t> transitions = TransitionsOf(file);
    int64_t last = k1900;
    for (const int64_t t : transitions) {
      if (t < k1900 || t > k2100) continue;
      for (const int64_t d : {-1, 0, 1}) instants.push_back(t + d);
      last = std::max(last, t);
    }
    if (file.find(',', file.rfind('\n', file.size() - 2)) != std::string::npos) {
      for (const int64_t t : OracleChanges(last + 1, k2100)) {
        for (const int64_t d : {-1, 0, 1}) instants.push_back(t + d);
      }
    }
    for (int i = 0; i < 200; ++i) {
      instants.push_back(k1900 + static_cast<int64_t>(random() % uint64_t(k2100 - k1900)));
    }
    int mismatches = 0;
    for (const int64_t t : instants) {
      WallClock clock;
      ASSERT_TRUE(WallClockByZoneFile(bytes, file.size(), t, &clock)) << path;
      leap_seconds += clock.leap_second;
      const int64_t oracle = OracleWall(t);
      if (clock.seconds + clock.leap_second != oracle && ++mismatches <= 2) {
        ADD_FAILURE() << path << " at " << t << ": " << clock.seconds - t << " s, the C library "
                      << oracle - t;
      }
    }
    checked += static_cast<int64_t>(instants.size());
    EXPECT_EQ(mismatches, 0) << path;
  }
  EXPECT_GT(zones, 0);
  std::printf("%d zone files, %lld instants, %lld of them leap seconds\n", zones,
              static_cast<long long>(checked), static_cast<long long>(leap_seconds));
}

}  // namespace
}  // namespace hourgate
