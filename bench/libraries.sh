#!/usr/bin/env bash
# Start-up of hourgate linked with glibc and with musl, each against its
# own C library's floor (a static C program that reads the local time once,
# bench/floor_clock.c, built with that library) and both against the
# physical limit of an exec (bench/exit_only.c: no C library, only exit).
# Run by `bench/startup.sh --libraries [--goals] [GLIBC_BINARY MUSL_BINARY]`.
#
# Instructions: valgrind's callgrind, whole process, for TZ unset, a rule
# (UTC0) and a zone file (Europe/Berlin). Wall time: hyperfine -N, in
# rounds that each run every program, so each ratio pairs a program with
# the exit-only program measured in the same round; the table gives the
# medians over the rounds. Every program runs in this script's environment.
# (hourgate ends with 1 inside the window, so exit codes are not failures.)
#
# Goals: the musl debug path within 2.0 times its floor's instructions and
# the glibc one within 1.08 times its own, for each of the three TZ values;
# the musl binary within 1.3 times the exit-only program's wall time.
# --goals fails when one is not met. A figure that could not be measured
# fails the run, goals or not.
set -euo pipefail
goals=0
binaries=()
for arg in "$@"; do
  case $arg in
    --goals) goals=1 ;;
    *) binaries+=("$arg") ;;
  esac
done
here=$(cd "$(dirname "$0")" && pwd)
glibc_binary=${binaries[0]:-$here/../build/hourgate}
musl_binary=${binaries[1]:-$here/../build/linux-musl/hourgate}
rounds=${HOURGATE_BENCH_ROUNDS:-30}
runs=${HOURGATE_BENCH_RUNS:-50}

missing=""
for tool in valgrind hyperfine python3 gcc x86_64-linux-musl-gcc; do
  command -v "$tool" >/dev/null || missing+=" $tool"
done
if [ -n "$missing" ]; then
  echo "FAIL: nothing can be measured without$missing (Debian packages valgrind, hyperfine, python3, gcc, musl-tools)"
  exit 1
fi
for binary in "$glibc_binary" "$musl_binary"; do
  if [ ! -x "$binary" ]; then
    echo "FAIL: $binary is not built (the README's first command, and cmake --workflow --preset linux-musl)"
    exit 1
  fi
done
if ! grep -q ' T __init_libc$' <<<"$(nm "$musl_binary" 2>/dev/null)"; then
  echo "FAIL: $musl_binary is not linked with musl (or is stripped)"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gcc -O2 -static "$here/floor_clock.c" -o "$work/floor_glibc"
x86_64-linux-musl-gcc -O2 -static "$here/floor_clock.c" -o "$work/floor_musl"
gcc -O2 -static -nostdlib -no-pie "$here/exit_only.c" -o "$work/exit_only"

# name|command, in table order.
programs=(
  "exit-only program (no C library)|$work/exit_only"
  "musl floor: static C, clock_gettime + localtime_r|$work/floor_musl"
  "hourgate, musl, 08:00 17:00 /D|$musl_binary 08:00 17:00 /D"
  "glibc floor: static C, clock_gettime + localtime_r|$work/floor_glibc"
  "hourgate, glibc, 08:00 17:00 /D|$glibc_binary 08:00 17:00 /D"
)
zones=("" UTC0 Europe/Berlin)
zone_names=("TZ unset" "TZ=UTC0" "TZ=Europe/Berlin")

measured() { [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ]; }
instructions() {  # instructions ZONE COMMAND...
  local zone=$1
  shift
  local setting=(-u TZ)
  [ -n "$zone" ] && setting=("TZ=$zone")
  env "${setting[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
    2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' || true
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A count
failed=0
for i in 1 2 3 4; do  # the exit-only program has no instructions to speak of
  for z in "${!zones[@]}"; do
    # shellcheck disable=SC2086
    n=$(instructions "${zones[$z]}" ${programs[$i]#*|})
    if ! measured "$n"; then
      echo "FAIL: valgrind could not count ${programs[$i]%%|*} with ${zone_names[$z]} (got '$n')"
      failed=1
    fi
    count[$i,$z]=$n
  done
done
[ "$failed" -eq 0 ] || exit 1

# Wall time, TZ unset: every program in every round.
commands=()
for p in "${programs[@]}"; do commands+=("${p#*|}"); done
for round in $(seq "$rounds"); do
  env -u TZ hyperfine -N -i --warmup 5 --runs "$runs" --export-json "$work/wall-$round.json" \
    "${commands[@]}" >/dev/null 2>&1 || { echo "FAIL: hyperfine could not run round $round"; exit 1; }
done
# Per program: the median over the rounds of its median, and of its median
# over the exit-only program's in the same round.
python3 - "$work" "$rounds" "${#programs[@]}" > "$work/wall.txt" <<'PY'
import json, statistics, sys
work, rounds, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
medians = [[r["median"] for r in json.load(open(f"{work}/wall-{k}.json"))["results"]]
           for k in range(1, rounds + 1)]
for i in range(count):
    absolute = statistics.median(m[i] for m in medians)
    relative = statistics.median(m[i] / m[0] for m in medians)
    print(f"{absolute * 1e6:.0f} {relative:.2f}")
PY
mapfile -t wall < "$work/wall.txt"
if [ "${#wall[@]}" -ne "${#programs[@]}" ]; then
  echo "FAIL: hyperfine's results could not be read"
  exit 1
fi

printf '| program | instructions, TZ unset | x floor | TZ=UTC0 | x floor | TZ=Europe/Berlin | x floor | wall median, TZ unset (us) | x exit-only |\n'
printf '|---|---|---|---|---|---|---|---|---|\n'
floor_of=(0 1 1 3 3)
for i in "${!programs[@]}"; do
  row="| ${programs[$i]%%|*} |"
  for z in "${!zones[@]}"; do
    if [ "$i" -eq 0 ]; then
      row+=" - | - |"
    else
      row+=" ${count[$i,$z]} | $(ratio "${count[$i,$z]}" "${count[${floor_of[$i]},$z]}") |"
    fi
  done
  row+=" ${wall[$i]% *} | ${wall[$i]#* } |"
  echo "$row"
done

unmet=0
goal() {  # goal TEXT VALUE MOST
  if awk -v v="$2" -v most="$3" 'BEGIN { exit !(v <= most) }'; then
    echo "goal met: $1: $2 (at most $3)"
  else
    echo "goal NOT met: $1: $2 (at most $3)"
    unmet=1
  fi
}
for z in "${!zones[@]}"; do
  goal "musl debug path, ${zone_names[$z]}, x its floor's instructions" \
    "$(ratio "${count[2,$z]}" "${count[1,$z]}")" 2.00
done
for z in "${!zones[@]}"; do
  goal "glibc debug path, ${zone_names[$z]}, x its floor's instructions" \
    "$(ratio "${count[4,$z]}" "${count[3,$z]}")" 1.08
done
goal "musl binary's wall time, x the exit-only program's" "${wall[2]#* }" 1.30
if [ "$goals" -eq 1 ] && [ "$unmet" -eq 1 ]; then
  exit 1
fi
