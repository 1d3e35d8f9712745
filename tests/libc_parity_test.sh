#!/usr/bin/env bash
# The musl binary gives the glibc binary's bytes, codes and local time for
# every form of TZ that the README documents, at instants around the
# changes of the clocks and past 2038. Both are copies of hourgate whose
# clock reads HOURGATE_TEST_CLOCK, built from the same sources.
#   libc_parity_test.sh GLIBC_BINARY MUSL_BINARY [EMULATOR...]
set -u
glibc=$1
musl=$2
emulator=${3:-}
source "$(dirname "$0")/lib/common.sh"
work_folder work
zoneinfo=/usr/share/zoneinfo
if [ ! -f "$zoneinfo/Europe/Berlin" ]; then
  echo "SKIP: no zone files under $zoneinfo (Debian package tzdata)"
  exit 77
fi

mkfifo "$work/fifo"
mkdir "$work/zones"
printf 'not a zone file\n' > "$work/zones/text"
head -c 100 "$zoneinfo/Europe/Berlin" > "$work/zones/cut"
cp "$zoneinfo/Asia/Kathmandu" "$work/zones/Local"

# Each case: the environment of the run (TZ unset when it names no TZ).
cases=(
  ""
  "TZ="
  "TZ=:"
  "TZ=UTC0"
  "TZ=CET-1CEST,M3.5.0,M10.5.0/3"
  "TZ=<+0330>-3:30"
  "TZ=EST5EDT"
  "TZ=EST5EDT,M13.1.0,M11.1.0"
  "TZ=Europe/Berlin"
  "TZ=:Europe/Berlin"
  "TZ=America/New_York"
  "TZ=$zoneinfo/Asia/Kolkata"
  "TZ=:$zoneinfo/Australia/Lord_Howe"
  "TZ=right/Europe/London"
  "TZ=Europe/Nowhere"
  "TZ=:/etc/passwd/x"
  "TZ=$zoneinfo"
  "TZ=$work/fifo"
  "TZDIR=$work TZ=fifo"
  "TZ=/dev/stdin"
  "TZDIR=$work/zones TZ=Local"
  "TZDIR=$work/zones TZ=text"
  "TZDIR=$work/zones TZ=cut"
  "TZDIR=/nonexistent TZ=Europe/Berlin"
)
instants=()
for when in "2026-03-29 00:59:59" "2026-03-29 01:00:00" "2026-03-08 06:59:59" \
    "2026-03-08 07:00:00" "2026-10-25 00:30:00" "2026-10-25 01:30:00" "2026-04-05 15:29:00" \
    "2040-07-01 12:34:56" "1970-01-01 00:00:00"; do
  instants+=("$(date -u -d "$when" +%s)")
done

run() {  # run BINARY INSTANT CASE TAIL...: the bytes and the code, as one line
  local binary=$1 instant=$2 setting=$3
  shift 3
  local -a assignments=()
  [ -n "$setting" ] && read -r -a assignments <<<"$setting"
  local out code
  # shellcheck disable=SC2086
  out=$(env -u TZ -u TZDIR HOURGATE_TEST_CLOCK="$instant" "${assignments[@]}" \
    $emulator "$binary" "$@" </dev/null 2>&1 | od -An -tx1 | tr -d ' \n'; exit "${PIPESTATUS[0]}")
  code=$?
  echo "$code $out"
}
# The local minute of the day, found by halving: "00:00 hh:mm" is inside
# exactly when the local time is at or before hh:mm.
local_minute() {  # local_minute BINARY INSTANT CASE
  local low=0 high=1439 middle
  while [ "$low" -lt "$high" ]; do
    middle=$(( (low + high) / 2 ))
    if [ "$(run "$1" "$2" "$3" 00:00 "$(printf '%02d:%02d' $((middle / 60)) $((middle % 60)))")" \
        = "1 " ]; then
      high=$middle
    else
      low=$((middle + 1))
    fi
  done
  echo "$low"
}
record() {  # record BINARY INSTANT CASE: what the binary says there
  local whole
  whole=$(run "$1" "$2" "$3" 00:00 23:59 /D)
  if [ "${whole%% *}" = 1 ]; then
    echo "$whole minute $(local_minute "$1" "$2" "$3")"
  else
    echo "$whole"
  fi
}
# record_as BINARY INSTANT CASE RECORD: what the binary says there, when
# RECORD (another binary's) may be it. A minute costs two runs instead of
# the halving's eleven: "00:00 hh:mm" is inside from the local minute on,
# so the binary's minute is RECORD's minute m exactly when m is inside and
# m - 1 is not; otherwise it is found by halving.
record_as() {
  local whole minute=${4##* minute }
  whole=$(run "$1" "$2" "$3" 00:00 23:59 /D)
  if [ "${whole%% *}" != 1 ]; then
    echo "$whole"
    return
  fi
  if [[ $4 == *" minute "* ]] &&
     [ "$(run "$1" "$2" "$3" 00:00 "$(printf '%02d:%02d' $((minute / 60)) $((minute % 60)))")" = "1 " ] &&
     { [ "$minute" -eq 0 ] ||
       [ "$(run "$1" "$2" "$3" 00:00 "$(printf '%02d:%02d' $(((minute - 1) / 60)) $(((minute - 1) % 60)))")" = "0 " ]; }; then
    echo "$whole minute $minute"
  else
    echo "$whole minute $(local_minute "$1" "$2" "$3")"
  fi
}

verdicts=0
for setting in "${cases[@]}"; do
  for instant in "${instants[@]}"; do
    from_glibc=$(record "$glibc" "$instant" "$setting")
    from_musl=$(record_as "$musl" "$instant" "$setting" "$from_glibc")
    if [ "$from_glibc" = "$from_musl" ]; then
      pass
    else
      fail "with '$setting' at $instant: glibc gives '$from_glibc', musl '$from_musl'"
    fi
    [[ $from_glibc == *minute* ]] && verdicts=$((verdicts + 1))
  done
done
# Not a comparison of two errors: most runs give a verdict, and a rule's
# time is the one the rule says.
check_verdicts=$(( ${#cases[@]} * ${#instants[@]} / 2 ))
[ "$verdicts" -gt "$check_verdicts" ] && pass ||
  fail "only $verdicts of $(( ${#cases[@]} * ${#instants[@]} )) runs gave a verdict"
instant=${instants[6]}  # 2026-04-05 15:29 UTC
for expected in "TZ=UTC0|929" "TZ=<+0330>-3:30|1139" "TZ=CET-1CEST,M3.5.0,M10.5.0/3|1049"; do
  got=$(local_minute "$musl" "$instant" "${expected%|*}")
  [ "$got" = "${expected#*|}" ] && pass ||
    fail "with ${expected%|*} the musl binary reads minute $got, not ${expected#*|}"
done

# The command lines that never read the clock, and the switch alone.
for tail in "" "08:00" "8:00 17:00" "08:00 17:00 09:00" "25:00 26:00 /D" "/D" "xx:yy 23:59 /d"; do
  read -r -a words <<<"$tail"
  from_glibc=$(run "$glibc" "${instants[6]}" "" "${words[@]}")
  from_musl=$(run "$musl" "${instants[6]}" "" "${words[@]}")
  [ "$from_glibc" = "$from_musl" ] && pass ||
    fail "'$tail': glibc gives '$from_glibc', musl '$from_musl'"
done
finish
