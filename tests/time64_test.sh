#!/usr/bin/env bash
# The system layer of a 32-bit build calls the 64-bit time functions, and
# not the 32-bit ones that fail past 2038: the clock, and the zone's lstat
# and fstat (whose file times are times too). The names are the C
# library's: glibc's or musl's. No C library zone reading is called at all.
#   time64_test.sh NM LIBRARY
set -u
source "$(dirname "$0")/lib/common.sh"
undefined_in "$1" "$2"
# Each line: one call's 64-bit names, glibc's then musl's.
while read -r glibc musl; do
  grep -qxE "$glibc|$musl" <<<"$undefined" && pass || fail "neither $glibc nor $musl is called"
done <<'CALLS'
__clock_gettime64 __clock_gettime64
__lstat64_time64 __lstat_time64
__fstat64_time64 __fstat_time64
CALLS
for call in clock_gettime __clock_gettime stat fstat lstat stat64 fstat64 lstat64 __xstat64 \
    __fxstat64 __lxstat64 \
    localtime_r __localtime_r __localtime64_r localtime tzset setenv; do
  grep -qx "$call" <<<"$undefined" && fail "$call is called" || pass
done
finish
