#!/usr/bin/env bash
# The layers point one way: the shared definitions at the bottom (base/)
# include nothing of ours and no system header, the system layer
# (platform/) includes nothing of the program above it, and the
# time-window logic (timewindow/) nothing of the system or the front end.
# Each system's folder of platform/ includes nothing of another's, and the
# shared units at its top nothing of any. Each unit named (the shared and
# the POSIX units of platform/, from cmake/sources.cmake) compiles with
# only platform/ and base/ on the include path.
#   layers_test.sh CXX SOURCE_DIR UNIT...
set -u
cxx=$1
src=$(cd "$2" && pwd)
shift 2
source "$(dirname "$0")/lib.sh"
work_folder work

product() { find "$src/$1" \( -name '*.h' -o -name '*.cc' \) ! -name '*_test.cc' | sort; }

for file in $(product base); do
  if grep -nE '#include ("|<(unistd|windows|fcntl|sys/)[a-z/]*\.h>)' "$file"; then
    fail "$file is at the bottom but includes one of ours or a system header"
  else
    pass
  fi
done
for file in $(product platform); do
  if grep -nE '#include "(timewindow|front|tests)/' "$file"; then
    fail "$file reaches above the system layer"
  else
    pass
  fi
done
systems=(posix win32 dos)
for file in $(find "$src/platform" -maxdepth 1 \( -name '*.h' -o -name '*.cc' \) | sort); do
  if grep -nE '#include "platform/[a-z0-9]+/' "$file"; then
    fail "$file is shared but reaches into one system's folder"
  else
    pass
  fi
done
for system in "${systems[@]}"; do
  others=$(printf '%s|' "${systems[@]}" | sed "s/\b$system|//; s/|$//")
  for file in $(product "platform/$system"); do
    if grep -nE "#include \"platform/($others)/" "$file"; then
      fail "$file reaches into another system's folder"
    else
      pass
    fi
  done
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
ln -s "$src/base" "$work/include/base"
[ $# -gt 0 ] || fail "no unit was named to compile"
for unit in "$@"; do
  file=$src/$unit
  if "$cxx" -std=c++20 -fsyntax-only -I "$work/include" "$file" 2>"$work/err"; then
    pass
  else
    fail "$(basename "$file") does not compile with only platform/ and base/ to include:"
    head -n 5 "$work/err"
  fi
done
finish
