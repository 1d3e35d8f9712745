#!/usr/bin/env bash
# Builds the fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and runs
# it for the given number of seconds (default 60) from the seed corpus.
#   fuzz/run.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
prepare_fuzzer hourgate_fuzzer corpus

# Each seed: a clock of 12:30:10.50 on a redirected 80-column console, and
# again on a 40-column terminal, then the tail.
n=0
while IFS= read -r tail; do
  n=$((n + 1))
  printf '\x0c\x1e\x0a\x32\x00%s' "$tail" > "$corpus/seed-$n"
  printf '\x08\x00\x3b\x63\x03%s' "$tail" > "$corpus/seed-$n-terminal"
done < "$here/seeds.txt"
# Inputs that once found something run first, each once.
"$build/hourgate_fuzzer" "$here"/regressions/*
run_fuzzer hourgate_fuzzer 4096 "$@"
