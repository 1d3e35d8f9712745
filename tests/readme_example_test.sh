#!/usr/bin/env bash
# Runs the README's shell example against the built program, inside and
# outside its window, with the clock fixed through TZ.
set -u
build_dir=$1
readme=$2
example=$(sed -n '/<!-- shell example -->/,/^```$/p' "$readme" | sed '1,2d;$d')
[ -n "$example" ] || { echo "FAIL: no shell example in the README"; exit 1; }

tz_at() {  # a TZ value that puts the local time at hh:mm now
  local wanted=$(( 10#$1 * 3600 + 10#$2 * 60 ))
  local utc=$(( $(date -u +%s) % 86400 ))
  local offset=$(( ((utc - wanted) % 86400 + 86400) % 86400 ))
  printf 'HGT+%02d:%02d:%02d' $((offset / 3600)) $((offset / 60 % 60)) $((offset % 60))
}

failures=0
check() {
  local hour=$1 minute=$2 expected=$3
  local got
  got=$(PATH="$build_dir:$PATH" TZ=$(tz_at "$hour" "$minute") sh -c "$example")
  if [ "$got" = "$expected" ]; then
    echo "ok: $hour:$minute gives '$got'"
  else
    echo "FAIL: $hour:$minute gives '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}
check 12 30 inside
check 18 30 ""
check 08 00 inside
check 07 58 ""
echo "$((4 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
