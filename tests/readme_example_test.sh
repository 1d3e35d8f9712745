#!/usr/bin/env bash
# Runs the README's shell example against the built program, inside and
# outside its window, with the clock fixed through TZ.
set -u
build_dir=$1
readme=$2
example=$(sed -n '/<!-- shell example -->/,/^```$/p' "$readme" | sed '1,2d;$d')
[ -n "$example" ] || { echo "FAIL: no shell example in the README"; exit 1; }

source "$(dirname "$0")/lib.sh"

check() {
  local hour=$1 minute=$2 expected=$3
  local got
  got=$(PATH="$build_dir:$PATH" TZ=$(tz_at "$hour" "$minute") sh -c "$example")
  [ "$got" = "$expected" ] && pass || fail "$hour:$minute gives '$got', expected '$expected'"
}
check 12 30 inside
check 18 30 outside
check 08 00 inside
check 07 58 outside

# Without hourgate on the PATH the example says so and fails, never
# "inside".
got=$(PATH=/nonexistent /bin/sh -c "$example" 2>"${TMPDIR:-/tmp}/readme-err.$$")
status=$?
err=$(cat "${TMPDIR:-/tmp}/readme-err.$$"); rm -f "${TMPDIR:-/tmp}/readme-err.$$"
[ "$status" = 2 ] && [ -z "$got" ] && grep -q "hourgate could not run" <<<"$err" && pass ||
  fail "without hourgate the example printed '$got' and ended $status"
finish
