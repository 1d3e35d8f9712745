#!/usr/bin/env bash
# Builds the zone rules' fuzzer with clang (libFuzzer, AddressSanitizer,
# UBSan) and runs it for the given number of seconds (default 60), seeded
# with the system's zone files and a few rule strings.
#   fuzz/zone_run.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
prepare_fuzzer hourgate_zone_fuzzer zone-corpus

# Each seed: eight bytes of instant, little-endian, counted from the
# earliest the reader takes (-2^62 s): 2^62 + 1,780,000,000 is June 2026.
instant='\x00\xa5\x18\x6a\x00\x00\x00\x40'
n=0
for zone in Asia/Tokyo Europe/Paris America/New_York Australia/Sydney right/Europe/London \
    America/Nuuk Africa/Casablanca; do
  [ -f "/usr/share/zoneinfo/$zone" ] || continue
  n=$((n + 1))
  { printf "$instant"; cat "/usr/share/zoneinfo/$zone"; } > "$corpus/zone-$n"
done
for rule in 'CET-1CEST,M3.5.0,M10.5.0/3' '<-03>3<-02>,M3.5.0/-2,M10.5.0/-1' 'EST5EDT,0/0,J365/25' \
    'AAA3BBB,J60/167,300/-167'; do
  n=$((n + 1))
  { printf "$instant"; printf '%s' "$rule"; } > "$corpus/rule-$n"
done
run_fuzzer hourgate_zone_fuzzer 8192 "$@"
