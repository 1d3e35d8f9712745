#!/usr/bin/env bash
# The system layer of a 32-bit build calls the 64-bit time functions, and
# not the 32-bit ones that fail past 2038: the clock, the local time, and
# the zone check's stat and fstat (whose file times are times too).
#   time64_test.sh NM LIBRARY
set -u
nm=$1
library=$2
source "$(dirname "$0")/lib.sh"
undefined=$("$nm" -u "$library" 2>/dev/null | awk '{print $NF}' | sort -u)
[ -n "$undefined" ] || { fail "nm listed nothing undefined in $library"; finish; exit; }
for call in __clock_gettime64 __localtime64_r __stat64_time64 __fstat64_time64; do
  grep -qx "$call" <<<"$undefined" && pass || fail "$call is not called"
done
for call in clock_gettime localtime_r __clock_gettime __localtime_r stat fstat stat64 fstat64 \
    __xstat64 __fxstat64; do
  grep -qx "$call" <<<"$undefined" && fail "the 32-bit $call is called" || pass
done
finish
