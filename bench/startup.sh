#!/usr/bin/env bash
# Start-up cost of hourgate against the floor of a process, in one run:
# instructions (valgrind's callgrind; the same on a busy machine), peak
# memory, and wall time with hyperfine where it is installed.
#
#   bench/startup.sh [--check] [--instructions-only] [BINARY]
#   bench/startup.sh --libraries [--goals] [GLIBC_BINARY MUSL_BINARY]
#
# --check fails when hourgate takes more than 1.45 times the floor's
# instructions on the debug path, or more than 1.35 on the usage path,
# every program run in cron's environment (env -i PATH=/usr/bin:/bin).
# --libraries measures the glibc and the musl binary, each against its own
# C library's floor and both against the exit-only program
# (bench/libraries.sh); --goals then fails when a goal is not met.
set -euo pipefail
if [ "${1:-}" = --libraries ]; then
  shift
  exec bash "$(dirname "$0")/libraries.sh" "$@"
fi
check=0
instructions_only=0
binary=""
for arg in "$@"; do
  case $arg in
    --check) check=1 ;;
    --instructions-only) instructions_only=1 ;;
    *) binary=$arg ;;
  esac
done
if [ -n "${HOURGATE_SKIP:-}" ]; then
  echo "SKIP: $HOURGATE_SKIP"
  exit 77
fi
if ! command -v valgrind >/dev/null; then
  if [ "$check" -eq 1 ]; then
    echo "SKIP: valgrind is not installed (Debian package valgrind): nothing can be counted"
    exit 77
  fi
  echo "valgrind is not installed (Debian package valgrind)"
  exit 1
fi
here=$(cd "$(dirname "$0")" && pwd)
binary=${binary:-$here/../build/hourgate}
work=$(mktemp -d) || { echo "no temporary folder could be made under ${TMPDIR:-/tmp}"; exit 1; }
trap 'rm -rf "$work"' EXIT

# The floor is built by the compiler that built hourgate (CC), so that
# both start from the same C library.
cc=${CC:-gcc}
"$cc" -O2 -static "$here/floor.c" -o "$work/floor"
"$cc" -O2 -static "$here/floor_clock.c" -o "$work/floor_clock"
"$cc" -O2 "$here/peak_rss.c" -o "$work/peak_rss"
printf '#include <iostream>\nint main() { std::cout << ""; return 0; }\n' > "$work/cxx.cc"
"${CXX:-g++}" -O2 "$work/cxx.cc" -o "$work/cxx_shared"
"${CXX:-g++}" -O2 -static-libstdc++ "$work/cxx.cc" -o "$work/cxx_static_libstdcxx"

# Every program runs in this script's own environment: C start-up scans the
# environment (about 560 instructions a variable with glibc, as
# bench/README.md has it), so the floor moves with it and only ratios
# taken in one run compare. The check runs them all in
# cron's environment instead, where a timer calls hourgate, so that its
# ratios, and its verdict, are the same whatever the caller's environment.
run_env=(env)
[ "$check" -eq 1 ] && run_env=(env -i PATH=/usr/bin:/bin)

instructions() {
  "${run_env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
    2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' || true
}

# The most instructions each of hourgate's two paths may take, in times the
# floor's in cron's environment (about 17,700 on x86-64): no more above
# the floor than 1.20 and 1.15 allowed in a shell's environment of 53
# variables (a floor of 45,365). Above the floor the debug path spends
# about 4600 in the C library's zone reading (tzset and the zone file) and
# 2200 of its own.
# HOURGATE_STARTUP_LIMITS ("debug usage") gives other limits for other
# targets.
limits=(1.45 1.35)
if [ -n "${HOURGATE_STARTUP_LIMITS:-}" ]; then
  read -r -a limits <<<"$HOURGATE_STARTUP_LIMITS"
fi

# name|command, in table order; the first two are hourgate's paths. Each
# path is quoted as a shell word (and hyperfine's) for a folder that holds
# a space; run_words splits a command back into its words.
printf -v quoted_binary %q "$binary"
printf -v quoted_work %q "$work"
programs=(
  "hourgate 08:00 17:00 /D|$quoted_binary 08:00 17:00 /D"
  "hourgate (error, usage text)|$quoted_binary"
  "empty C program, static (floor)|$quoted_work/floor"
  "C with localtime_r, static|$quoted_work/floor_clock"
  "/bin/true|/bin/true"
  "date +%H:%M|/bin/date +%H:%M"
  "C++, shared libstdc++|$quoted_work/cxx_shared"
  "C++, static libstdc++|$quoted_work/cxx_static_libstdcxx"
)
# run_words COMMAND PREFIX...: runs PREFIX... then the command's words.
run_words() {
  local command=$1
  shift
  eval "\"\$@\" $command"
}

# A count that did not happen is a failure, never a pass.
measured() { [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ]; }
floor=$(instructions "$work/floor")
if ! measured "$floor"; then
  echo "FAIL: valgrind could not count the floor's instructions (got '$floor')"
  exit 1
fi
declare -A wall
if [ "$instructions_only" -eq 0 ] && command -v hyperfine >/dev/null && command -v python3 >/dev/null; then
  commands=()
  for p in "${programs[@]}"; do commands+=("${p#*|}"); done
  "${run_env[@]}" hyperfine -N -i --warmup 50 --runs 1000 --export-json "$work/wall.json" \
    "${commands[@]}" >/dev/null 2>&1
  while IFS='|' read -r command median; do
    wall[$command]=$median
  done < <(python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(r["command"] + "|" + str(r["median"]))' "$work/wall.json")
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
if [ "$instructions_only" -eq 1 ]; then
  printf '| program | instructions | x floor |\n|---|---|---|\n'
else
  printf '| program | instructions | x floor | peak memory (KiB) | x /bin/true | median wall time (us) | x /bin/true |\n'
  printf '|---|---|---|---|---|---|---|\n'
  true_rss=$("$work/peak_rss" 50 /bin/true)
fi
failed=0
for i in "${!programs[@]}"; do
  name=${programs[$i]%%|*}
  command=${programs[$i]#*|}
  count=$(run_words "$command" instructions)
  if ! measured "$count"; then
    echo "| $name | not measured | - |"
    [ "$i" -lt 2 ] && failed=1
    continue
  fi
  row="| $name | $count | $(ratio "$count" "$floor") |"
  if [ "$i" -lt 2 ] && awk -v r="$(ratio "$count" "$floor")" -v most="${limits[$i]}" \
      'BEGIN { exit !(r > most) }'; then
    failed=1
  fi
  if [ "$instructions_only" -eq 0 ]; then
    # /bin/true's row is the reference itself: its peak of 50 runs varies
    # from one set of runs to the next, so it is measured once.
    if [ "$command" = /bin/true ]; then rss=$true_rss; else rss=$(run_words "$command" "$work/peak_rss" 50); fi
    row+=" $rss | $(ratio "$rss" "$true_rss") |"
    if [ -n "${wall[$command]:-}" ]; then
      row+=" $(awk -v m="${wall[$command]}" 'BEGIN { printf "%.0f", m * 1e6 }') | $(ratio "${wall[$command]}" "${wall[/bin/true]}") |"
    else
      row+=" - | - |"
    fi
  fi
  echo "$row"
done

if [ "$check" -eq 1 ]; then
  if [ "$failed" -eq 1 ]; then
    echo "FAIL: hourgate was not measured, or takes more than ${limits[0]} (debug) or ${limits[1]} (usage) times the floor's instructions"
    exit 1
  fi
  echo "instruction check: debug path within ${limits[0]}, usage path within ${limits[1]} times the floor"
fi
