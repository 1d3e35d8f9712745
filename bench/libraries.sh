#!/usr/bin/env bash
# Start-up of hourgate linked with glibc and with musl, each against its
# own C library's floor (a static C program that reads the local time once,
# bench/floor_clock.c, built with that library) and both against the
# physical limit of an exec (bench/exit_only.c: no C library, only exit).
# Run by `bench/startup.sh --libraries [--goals] [GLIBC_BINARY MUSL_BINARY]`.
#
# Every figure is taken in two environments: this script's own, and
# cron's and systemd's (env -i PATH=/usr/bin:/bin), where a script called
# from a timer runs. Instructions: valgrind's callgrind, whole process,
# for TZ unset, a rule (UTC0) and two zone files (Europe/Berlin, and
# America/New_York with its longer history). Wall time, TZ unset:
# hyperfine -N, in rounds that each run every program, so each ratio pairs
# a program with the exit-only program measured in the same round; the
# table gives the medians over the rounds. (hourgate ends with 1 inside
# the window, so exit codes are not failures.) The stripped size of each
# binary is printed too.
#
# Goals, in both environments: the musl debug path within 2.0 times its
# floor's instructions and the glibc one within 1.08 times its own, for
# each of the four TZ values; the musl binary within 1.3 times the
# exit-only program's wall time. --goals fails when one is not met. A
# figure that could not be measured fails the run, goals or not.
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
for tool in valgrind hyperfine python3 gcc x86_64-linux-musl-gcc strip; do
  command -v "$tool" >/dev/null || missing+=" $tool"
done
if [ -n "$missing" ]; then
  echo "FAIL: nothing can be measured without$missing (Debian packages valgrind, hyperfine, python3, gcc, musl-tools, binutils)"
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
# Named by their paths: under env -i no PATH of this shell's is left.
valgrind=$(command -v valgrind)
hyperfine=$(command -v hyperfine)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each program runs as $work/N/run, so that every path is as long: the C
# library's start-up scans the program's path for its name.
mkdir "$work"/{0,1,2,3,4}
gcc -O2 -static -nostdlib -no-pie "$here/exit_only.c" -o "$work/0/run"
x86_64-linux-musl-gcc -O2 -static "$here/floor_clock.c" -o "$work/1/run"
cp "$musl_binary" "$work/2/run"
gcc -O2 -static "$here/floor_clock.c" -o "$work/3/run"
cp "$glibc_binary" "$work/4/run"

# The programs, in table order: their names, and each one's command line.
names=(
  "exit-only program (no C library)"
  "musl floor: static C, clock_gettime + localtime_r"
  "hourgate, musl, 08:00 17:00 /D"
  "glibc floor: static C, clock_gettime + localtime_r"
  "hourgate, glibc, 08:00 17:00 /D"
)
floor_of=(0 1 1 3 3)
command_of() {  # command_of I: sets argv to program I's command line
  argv=("$work/$1/run")
  case $1 in
    2 | 4) argv+=(08:00 17:00 /D) ;;
  esac
}
zones=("" UTC0 Europe/Berlin America/New_York)
zone_names=("TZ unset" "TZ=UTC0" "TZ=Europe/Berlin" "TZ=America/New_York")
# The environments: this script's own, and cron's.
env_names=("this environment ($(env | wc -l) variables)" "env -i PATH=/usr/bin:/bin")
in_environment() {  # in_environment E ZONE COMMAND...: runs COMMAND there
  local e=$1 zone=$2
  shift 2
  local setting=(-u TZ)
  [ "$e" -eq 1 ] && setting=(-i PATH=/usr/bin:/bin)
  [ -n "$zone" ] && setting+=("TZ=$zone")
  env "${setting[@]}" "$@"
}

measured() { [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ]; }
instructions() {  # instructions E ZONE COMMAND...
  in_environment "$1" "$2" "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "${@:3}" \
    2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' || true
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A count
failed=0
for e in 0 1; do
  for i in 1 2 3 4; do  # the exit-only program has no instructions to speak of
    command_of "$i"
    for z in "${!zones[@]}"; do
      n=$(instructions "$e" "${zones[$z]}" "${argv[@]}")
      if ! measured "$n"; then
        echo "FAIL: valgrind could not count ${names[$i]} with ${zone_names[$z]} in ${env_names[$e]} (got '$n')"
        failed=1
      fi
      count[$e,$i,$z]=$n
    done
  done
done
[ "$failed" -eq 0 ] || exit 1

# Wall time, TZ unset: every program in every round, in each environment.
# hyperfine -N splits each command as a shell would, so the paths are
# quoted for it.
commands=()
for i in "${!names[@]}"; do
  command_of "$i"
  commands+=("$(printf '%q ' "${argv[@]}")")
done
for e in 0 1; do
  for round in $(seq "$rounds"); do
    in_environment "$e" "" "$hyperfine" -N -i --warmup 5 --runs "$runs" \
      --export-json "$work/wall-$e-$round.json" "${commands[@]}" >/dev/null 2>&1 ||
      { echo "FAIL: hyperfine could not run round $round in ${env_names[$e]}"; exit 1; }
  done
done
# Per program and environment: the median over the rounds of its median,
# and of its median over the exit-only program's in the same round.
python3 - "$work" "$rounds" "${#names[@]}" > "$work/wall.txt" <<'PY'
import json, statistics, sys
work, rounds, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for e in (0, 1):
    medians = [[r["median"] for r in json.load(open(f"{work}/wall-{e}-{k}.json"))["results"]]
               for k in range(1, rounds + 1)]
    for i in range(count):
        absolute = statistics.median(m[i] for m in medians)
        relative = statistics.median(m[i] / m[0] for m in medians)
        print(f"{absolute * 1e6:.0f} {relative:.2f}")
PY
mapfile -t wall < "$work/wall.txt"
if [ "${#wall[@]}" -ne $((2 * ${#names[@]})) ]; then
  echo "FAIL: hyperfine's results could not be read"
  exit 1
fi

for e in 0 1; do
  echo "Instructions, ${env_names[$e]}:"
  echo
  row="| program |"
  for z in "${!zones[@]}"; do row+=" ${zone_names[$z]} | x floor |"; done
  echo "$row"
  echo "|---|---|---|---|---|---|---|---|---|"
  for i in 1 2 3 4; do
    row="| ${names[$i]} |"
    for z in "${!zones[@]}"; do
      row+=" ${count[$e,$i,$z]} | $(ratio "${count[$e,$i,$z]}" "${count[$e,${floor_of[$i]},$z]}") |"
    done
    echo "$row"
  done
  echo
done
echo "Wall time, TZ unset, median (us) and its ratio to the exit-only program's:"
echo
echo "| program | ${env_names[0]} | x exit-only | ${env_names[1]} | x exit-only |"
echo "|---|---|---|---|---|"
for i in "${!names[@]}"; do
  this=${wall[$i]}
  cron=${wall[$((${#names[@]} + i))]}
  echo "| ${names[$i]} | ${this% *} | ${this#* } | ${cron% *} | ${cron#* } |"
done
echo
for binary in "$musl_binary" "$glibc_binary"; do
  strip -o "$work/stripped" "$binary"
  bytes=$(stat -c %s "$work/stripped")
  echo "stripped size of $binary: $bytes bytes ($(awk -v b="$bytes" 'BEGIN { printf "%.0f", b / 1024 }') KiB)"
done
echo

unmet=0
goal() {  # goal TEXT VALUE MOST
  if awk -v v="$2" -v most="$3" 'BEGIN { exit !(v <= most) }'; then
    echo "goal met: $1: $2 (at most $3)"
  else
    echo "goal NOT met: $1: $2 (at most $3)"
    unmet=1
  fi
}
for e in 0 1; do
  for z in "${!zones[@]}"; do
    goal "musl debug path, ${zone_names[$z]}, ${env_names[$e]}, x its floor's instructions" \
      "$(ratio "${count[$e,2,$z]}" "${count[$e,1,$z]}")" 2.00
  done
  for z in "${!zones[@]}"; do
    goal "glibc debug path, ${zone_names[$z]}, ${env_names[$e]}, x its floor's instructions" \
      "$(ratio "${count[$e,4,$z]}" "${count[$e,3,$z]}")" 1.08
  done
  goal "musl binary's wall time, ${env_names[$e]}, x the exit-only program's" \
    "$(w=${wall[$((e * ${#names[@]} + 2))]}; echo "${w#* }")" 1.30
done
if [ "$goals" -eq 1 ] && [ "$unmet" -eq 1 ]; then
  exit 1
fi
