#!/usr/bin/env bash
# The layers point one way: the system layer (platform/) includes nothing
# of the program above it, and the time-window logic (timewindow/) nothing
# of the system or the front end. Each POSIX unit of platform/ compiles
# with only platform/ on the include path.
#   layers_test.sh CXX SOURCE_DIR
set -u
cxx=$1
src=$2
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

product() { find "$src/$1" -maxdepth 1 \( -name '*.h' -o -name '*.cc' \) ! -name '*_test.cc' | sort; }

for file in $(product platform); do
  if grep -nE '#include "(timewindow|front|tests)/' "$file"; then
    fail "$file reaches above the system layer"
  else
    pass
  fi
done
for file in $(product timewindow); do
  if grep -nE '#include ("(platform|front|tests)/|<(unistd|windows|fcntl|sys/)[a-z/]*\.h>)' "$file"; then
    fail "$file reaches into the system or the front end"
  else
    pass
  fi
done

mkdir "$work/include"
ln -s "$src/platform" "$work/include/platform"
for file in "$src"/platform/system.cc "$src"/platform/cp437.cc "$src"/platform/terminal_screen.cc \
    "$src"/platform/*-posix.cc; do
  [[ $file == *_test.cc ]] && continue
  if "$cxx" -std=c++20 -fsyntax-only -I "$work/include" "$file" 2>"$work/err"; then
    pass
  else
    fail "$(basename "$file") does not compile with only platform/ to include:"
    head -n 5 "$work/err"
  fi
done
finish
