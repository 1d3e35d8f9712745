#!/usr/bin/env bash
# The core (the time-window logic and the front end) needs nothing from a
# C++ runtime or an allocator: the only symbols it leaves undefined are its
# own and the memory functions (and 64-bit division on a 32-bit target).
#   freestanding_test.sh NM LIBRARY...
set -u
nm=$1
shift
allowed='^(_ZN8hourgate|_ZTVN8hourgate|_GLOBAL_OFFSET_TABLE_$|__x86\.get_pc_thunk\.|memchr$|memcpy$|memmove$|memset$|memcmp$|strlen$|__udivdi3$|__umoddi3$|__cxa_pure_virtual$)'
undefined=$("$nm" -u "$@" | awk 'NF == 2 { print $2 }' | sort -u)
if [ -z "$undefined" ]; then
  echo "FAIL: nm listed no undefined symbol at all; it could not have read the libraries"
  exit 1
fi
stray=$(grep -Ev "$allowed" <<<"$undefined" || true)
if [ -n "$stray" ]; then
  echo "FAIL: the core needs symbols from outside itself:"
  echo "$stray"
  exit 1
fi
echo "1 passed, 0 failed"
