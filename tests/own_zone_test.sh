#!/usr/bin/env bash
# The system layer reads the zone itself: it calls none of the C library's
# zone reading (which opens the file again, allocates and falls back to UTC
# in silence), changes no environment variable and takes no heap.
#   own_zone_test.sh NM LIBRARY
set -u
source "$(dirname "$0")/lib/common.sh"
undefined_in "$1" "$2"
grep -qxE 'lstat(64)?|__lstat(64)?_time64|__lxstat(64)?' <<<"$undefined" && pass ||
  fail "no lstat is called: is this the system layer?"
for call in localtime localtime_r __localtime_r __localtime64_r tzset __tzset mktime gmtime_r \
    setenv putenv unsetenv malloc calloc realloc free; do
  grep -qx "$call" <<<"$undefined" && fail "$call is called" || pass
done
finish
