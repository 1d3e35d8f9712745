#!/usr/bin/env bash
# faketime moves Wine's clock too: the exe's verdict follows it.
#   windows_faketime_test.sh WINE EXE
set -u
wine=$1
exe=$2
source "$(dirname "$0")/../lib/common.sh"
source "$(dirname "$0")/wine.sh"
command -v faketime >/dev/null ||
  { echo "SKIP: faketime is not installed (Debian package faketime)"; exit 77; }
if file -L "$exe" | grep -q 'PE32 executable'; then
  # 32-bit Wine would load a 32-bit libfaketime, which Debian's faketime
  # package does not bring (and with one, Wine's loader waits forever).
  echo "SKIP: faketime reaches 64-bit Wine only"
  exit 77
fi
work_folder work
for moment in "12:30:10 1" "17:01:10 0"; do
  set -- $moment
  # faketime's own failure to start ("sem_open: File exists", a semaphore
  # left under its process number) is no verdict: run_wine tries again.
  if ! run_wine "$work/out" "$work/err" env TZ=UTC faketime -f "@2026-12-22 $1 x0.05" \
      "$wine" "$exe" 08:00 17:00 /D; then
    fail "under faketime at $1: the run never started: $(wine_said "$work/err")"
    continue
  fi
  [ "$wine_rc" = "$2" ] && [ "$(cat "$work/out")" = "HOURGATE exit code = $2 "$'\r' ] && pass ||
    fail "under faketime at $1 gave $wine_rc, printed '$(cat "$work/out")'; $(wine_said "$work/err")"
done
finish
