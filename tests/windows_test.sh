#!/usr/bin/env bash
# The Windows build under Wine: return codes and the exact bytes written to
# a redirected file, the clock fixed through TZ (and once with faketime),
# and a batch file run by cmd.exe that branches on the return code.
set -u
wine=$1
exe=$2
batch=$3
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0
failures=0

tz_at() {  # a TZ value that puts the local time at hh:mm:ss now
  local wanted=$(( 10#$1 * 3600 + 10#$2 * 60 + 10#$3 ))
  local utc=$(( $(date -u +%s) % 86400 ))
  local offset=$(( ((utc - wanted) % 86400 + 86400) % 86400 ))
  printf 'HGT+%02d:%02d:%02d' $((offset / 3600)) $((offset / 60 % 60)) $((offset % 60))
}

usage() {
  printf '%s\r\n' \
    "HOURGATE : Returns a DOS errorlevel for batch processing based on time pairs" \
    "           entered." \
    "" \
    "format = HOURGATE [hh:mm hh:mm] (hh:mm hh:mm etc...) (/D)" \
    "" \
    "If the current time is between the time pair(s) entered, return errorlevel 1," \
    "else return errorlevel 0.  Up to 8 time pairs may be specified for testing." \
    "The /D switch is used for Debugging and will display the errorlevel returned." \
    "" \
    "Written in C++ by the HOURGATE project, Oct. 1989."
}
error_output() { printf 'ERROR!!!  %s\r\n\r\n\a' "$1"; usage; }

# expect CODE EXPECTED-OUTPUT-FILE ARGS... (run at 12:30:10 local time)
expect() {
  local code=$1 expected=$2
  shift 2
  TZ=$(tz_at 12 30 10) "$wine" "$exe" "$@" > "$work/out" 2> "$work/err"
  local rc=$?
  if [ "$rc" = "$code" ] && cmp -s "$expected" "$work/out"; then
    passes=$((passes + 1))
  else
    echo "FAIL: hourgate $* gave $rc (expected $code)"
    diff <(od -c "$expected") <(od -c "$work/out") | head -n 10
    failures=$((failures + 1))
  fi
}

: > "$work/silent"
printf 'HOURGATE exit code = 1 \r\n' > "$work/debug1"
printf 'HOURGATE exit code = 0 \r\n' > "$work/debug0"
error_output "No times were entered..." > "$work/none"
error_output "An odd number of times were entered..." > "$work/odd"
error_output "Invalid time range entered = 8:00 17:00" > "$work/bad"
error_output "Invalid time range entered = 00:00 00:%0" > "$work/mismatch"
error_output "Invalid time range entered = 08:00 ABC" > "$work/upper"

expect 0 "$work/none"
expect 0 "$work/none" /D
expect 0 "$work/odd" 08:00
expect 0 "$work/odd" 08:00 /D
expect 1 "$work/silent" 08:00 17:00
expect 1 "$work/debug1" 08:00 17:00 /D
expect 0 "$work/debug0" 13:00 17:00 /d
expect 1 "$work/debug1" 08:00 17:00 D
expect 0 "$work/odd" 08:00 17:00 /DD
expect 0 "$work/odd" 08:00 /D 17:00
expect 0 "$work/bad" 8:00 17:00
expect 0 "$work/mismatch" 00:00 00:%0
expect 0 "$work/upper" 08:00 abc
expect 1 "$work/debug1" 01:00 02:00 12:30 12:30 /D
expect 0 "$work/odd" 08:00-17:00

# faketime moves Wine's clock too.
if command -v faketime >/dev/null; then
  for moment in "12:30:10 1" "17:01:10 0"; do
    set -- $moment
    TZ=UTC faketime -f "@2026-12-22 $1 x0.05" "$wine" "$exe" 08:00 17:00 /D > "$work/out"
    rc=$?
    if [ "$rc" = "$2" ] && cmp -s "$work/debug$2" "$work/out"; then
      passes=$((passes + 1))
    else
      echo "FAIL: under faketime at $1 gave $rc"
      failures=$((failures + 1))
    fi
  done
fi

# A real batch file, run by Wine's cmd.exe. Its command lines reach the
# tokenizer as typed: a quote is a token character, so "08:00" is seven
# characters and no time, and the tab stays a separator.
error_output 'Invalid time range entered = "08:00" 17:00' > "$work/quoted"
cp "$exe" "$work/hourgate.exe"
cp "$batch" "$work/branch.bat"
for moment in "12 30 inside/level 0/error gave 0" "13 30 inside/level 1/error gave 0" \
              "18 00 outside/level 0/error gave 0"; do
  set -- $moment
  expected=$(tr '/' '\n' <<<"${moment#* * }")
  got=$(cd "$work" && TZ=$(tz_at "$1" "$2" 0) "$wine" cmd /c branch.bat | tr -d '\r')
  if [ "$got" = "$expected" ] && cmp -s "$work/quoted.txt" "$work/quoted"; then
    passes=$((passes + 1))
  else
    echo "FAIL: batch file at $1:$2 printed:"
    echo "$got"
    failures=$((failures + 1))
  fi
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
