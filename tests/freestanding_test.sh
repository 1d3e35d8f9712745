#!/usr/bin/env bash
# The core (the time-window logic and the front end) needs nothing from a
# C++ runtime or an allocator: the only symbols it leaves undefined are its
# own, the memory functions, and the compiler's arithmetic helpers where
# the target lacks an instruction (64-bit division and conversion on
# 32-bit targets: libgcc's __udivdi3, ARM's __aeabi_*).
#   freestanding_test.sh NM LIBRARY...
set -u
nm=$1
shift
allowed='^(_ZN8hourgate|_ZTVN8hourgate|_GLOBAL_OFFSET_TABLE_$|__x86\.get_pc_thunk\.|memchr$|memcpy$|memmove$|memset$|memcmp$|strlen$|__[a-z]+[dst]i[23]$|__aeabi_[a-z0-9]+$|__float[a-z]+$|__fix[a-z]+$|__cxa_pure_virtual$)'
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
