#!/usr/bin/env bash
# The core (the time-window logic and the front end) needs nothing from a
# C++ runtime or an allocator: the only symbols it leaves undefined are its
# own, the memory functions, and the compiler's arithmetic helpers where
# the target lacks an instruction (64-bit division and conversion on
# 32-bit targets: libgcc's __udivdi3, ARM's __aeabi_*). What the build's
# hardening and checking flags add, as distributions build, is allowed by
# name and listed: the stack protector's, the fortified forms of those
# same memory functions, and the assertion hooks. Anything else fails.
#   freestanding_test.sh NM LIBRARY...
set -u
nm=$1
shift
core='^(_ZN8hourgate|_ZTVN8hourgate|_GLOBAL_OFFSET_TABLE_$|__x86\.get_pc_thunk\.|memchr$|memcpy$|memmove$|memset$|memcmp$|strlen$|__[a-z]+[dst]i[23]$|__aeabi_[a-z0-9]+$|__float[a-z]+$|__fix[a-z]+$|__cxa_pure_virtual$)'
# -fstack-protector*; assert() without NDEBUG (glibc's, newlib's); the C++
# library's checks under _GLIBCXX_ASSERTIONS. A fortified call (-D_FORTIFY_SOURCE)
# is __NAME_chk, allowed only where NAME itself is.
hardening='^(__stack_chk_fail|__stack_chk_fail_local|__stack_chk_guard|__chk_fail|__assert_fail|__assert_func|_ZSt21__glibcxx_assert_failPKciS0_S0_)$'
undefined=$("$nm" -u "$@" | awk 'NF == 2 { print $2 }' | sort -u)
if [ -z "$undefined" ]; then
  echo "FAIL: nm listed no undefined symbol at all; it could not have read the libraries"
  exit 1
fi
stray=""
added=""
while read -r symbol; do
  if [[ $symbol =~ $core ]]; then
    continue
  elif [[ $symbol =~ $hardening ]]; then
    added+=" $symbol"
  elif [[ $symbol =~ ^__(.+)_chk$ ]] && [[ ${BASH_REMATCH[1]} =~ $core ]]; then
    added+=" $symbol"
  else
    stray+="$symbol"$'\n'
  fi
done <<<"$undefined"
[ -n "$added" ] && echo "added by the build's hardening and checking flags (allowed):$added"
if [ -n "$stray" ]; then
  echo "FAIL: the core needs symbols from outside itself:"
  printf '%s' "$stray"
  exit 1
fi
echo "1 passed, 0 failed"
