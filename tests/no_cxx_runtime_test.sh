#!/usr/bin/env bash
# The program needs no C++ runtime library, whatever flags it was built
# with: a dynamic binary names no libstdc++ (or libc++) among the libraries
# it needs, and a static one carries none of its code (no exception
# support, no std:: function but the one assertion hook of its own).
#   no_cxx_runtime_test.sh READELF NM BINARY
set -u
readelf=$1
nm=$2
binary=$3
source "$(dirname "$0")/lib/common.sh"
if ! headers=$("$readelf" -h "$binary" 2>&1); then
  echo "FAIL: $readelf could not read $binary: $headers"
  exit 1
fi
needed=$("$readelf" -d "$binary" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ -n "$needed" ]; then
  echo "needs: $(tr '\n' ' ' <<<"$needed")"
  grep -qE '^lib(std|sup)?c\+\+' <<<"$needed" && fail "the program needs a C++ runtime library" || pass
  grep -qx 'libc\.so\(\.[0-9]*\)\?\|libc\.musl.*' <<<"$needed" && pass || fail "the program does not name the C library"
else
  defined=$("$nm" --defined-only "$binary" 2>/dev/null | awk '{ print $NF }')
  [ -n "$defined" ] && pass || fail "nm listed no symbol in $binary; it could not have read it"
  runtime=$(grep -E '^(__gxx_personality|__cxa_throw$|__cxa_begin_catch$|_ZNSt|_ZSt)' \
    <<<"$defined" | grep -vx '_ZSt21__glibcxx_assert_failPKciS0_S0_')
  [ -z "$runtime" ] && pass || fail "the static program carries C++ runtime code: $(head -n 5 <<<"$runtime" | tr '\n' ' ')"
fi
finish
