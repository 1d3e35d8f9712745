#!/usr/bin/env bash
# Prints a TZ value that puts the local time of day at hh:mm[:ss] now: the
# one rule by which every test sets the clock it expects (tests/lib/common.sh,
# tests/lib/process.cc and the DOSBox tests call it). Late in a second it first
# waits for the next one, so that a program started right after it mostly
# reads the second asked for; a check whose verdict turns on the second
# never relies on that, but asks after the run whether the local time is
# still that second (StillAt in tests/lib/process.cc), and runs again if not.
# The others leave tens of seconds of room.
#   tz_at.sh HH MM [SS]
set -eu
now=$(date -u +%s.%N)
if [ "$((10#${now#*.}))" -gt 400000000 ]; then
  sleep "$(printf '0.%09d' $((1000000000 - 10#${now#*.} + 20000000)))" 2>/dev/null || sleep 1
  now=$(date -u +%s.%N)
fi
wanted=$(( 10#$1 * 3600 + 10#$2 * 60 + 10#${3:-0} ))
utc=$(( ${now%.*} % 86400 ))
# Local time is UTC minus the offset; offsets run from 0 to 23:59:59.
offset=$(( ((utc - wanted) % 86400 + 86400) % 86400 ))
printf 'HGT+%02d:%02d:%02d\n' $((offset / 3600)) $((offset / 60 % 60)) $((offset % 60))
