#!/usr/bin/env bash
# Start-up cost of hourgate against the floor of a process, in one run:
# instructions (valgrind's callgrind; the same on a busy machine), peak
# memory, and wall time with hyperfine where it is installed.
#
#   bench/startup.sh [--check] [--instructions-only] [BINARY]
#
# --check fails when hourgate takes more than 1.3 times the floor's
# instructions on either path.
set -euo pipefail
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
here=$(cd "$(dirname "$0")" && pwd)
binary=${binary:-$here/../build/hourgate}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cc=${CC:-gcc}
"$cc" -O2 -static "$here/floor.c" -o "$work/floor"
"$cc" -O2 -static "$here/floor_clock.c" -o "$work/floor_clock"
"$cc" -O2 "$here/peak_rss.c" -o "$work/peak_rss"
printf '#include <iostream>\nint main() { std::cout << ""; return 0; }\n' > "$work/cxx.cc"
"${CXX:-g++}" -O2 "$work/cxx.cc" -o "$work/cxx_shared"
"${CXX:-g++}" -O2 -static-libstdc++ "$work/cxx.cc" -o "$work/cxx_static_libstdcxx"

# Every program runs in this script's own environment: C start-up scans the
# environment (about 480 instructions a variable), so the floor moves with
# it and only ratios taken in one run compare.
run_env=(env)

instructions() {
  "${run_env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
    2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' || true
}

floor=$(instructions "$work/floor")
declare -a names counts
add() { names+=("$1"); shift; counts+=("$(instructions "$@")"); }
add "hourgate 08:00 17:00 /D" "$binary" 08:00 17:00 /D
add "hourgate (error, usage text)" "$binary"
add "empty C program, static (floor)" "$work/floor"
add "C with localtime_r, static" "$work/floor_clock"
add "/bin/true" /bin/true
add "date +%H:%M" /bin/date +%H:%M
add "C++, shared libstdc++" "$work/cxx_shared"
add "C++, static libstdc++" "$work/cxx_static_libstdcxx"

printf '| program | instructions | x floor |\n|---|---|---|\n'
failed=0
for i in "${!names[@]}"; do
  ratio=$(awk -v a="${counts[$i]}" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
  printf '| %s | %s | %s |\n' "${names[$i]}" "${counts[$i]}" "$ratio"
  if [ "$i" -lt 2 ] && awk -v r="$ratio" 'BEGIN { exit !(r > 1.30) }'; then
    failed=1
  fi
done

if [ "$instructions_only" -eq 0 ]; then
  echo
  printf '| program | peak memory (KiB) |\n|---|---|\n'
  for cmd in "$binary 08:00 17:00 /D" "$binary" "/bin/true"; do
    # shellcheck disable=SC2086
    printf '| %s | %s |\n' "${cmd/#$binary/hourgate}" "$("$work/peak_rss" 50 $cmd)"
  done
  if command -v hyperfine >/dev/null && command -v python3 >/dev/null; then
    echo
    "${run_env[@]}" hyperfine -N -i --warmup 50 --runs 2000 --export-json "$work/wall.json" \
      "$binary 08:00 17:00 /D" "$binary" /bin/true >/dev/null 2>&1
    python3 - "$work/wall.json" "$binary" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
true_median = [r["median"] for r in results if r["command"] == "/bin/true"][0]
print("| program | median wall time (us) | x /bin/true |\n|---|---|---|")
for r in results:
    name = r["command"].replace(sys.argv[2], "hourgate")
    print(f"| {name} | {r['median'] * 1e6:.0f} | {r['median'] / true_median:.2f} |")
PY
  else
    echo "(hyperfine or python3 missing: no wall times)"
  fi
fi

if [ "$check" -eq 1 ]; then
  if [ "$failed" -eq 1 ]; then
    echo "FAIL: hourgate takes more than 1.3 times the floor's instructions"
    exit 1
  fi
  echo "instruction check: 2 paths within 1.3 times the floor"
fi
