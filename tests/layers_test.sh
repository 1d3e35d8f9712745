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
src=$(cd "$2" && pwd) || { echo "FAIL: no source folder $2"; exit 1; }
shift 2
source "$(dirname "$0")/lib/common.sh"
work_folder work

# sources FOLDER [FIND-TEST...]: sets files to the sources of a folder
# (that pass the tests), one an element; a folder where none is found (a
# path the test cannot read) fails the test at once. product: those of
# the product, without the tests.
sources() {
  mapfile -t files < <(find "$src/$1" "${@:2}" \( -name '*.h' -o -name '*.cc' \) | sort)
  [ ${#files[@]} -gt 0 ] || { fail "no source file found in $src/$1"; finish; exit; }
}
product() { sources "$1" ! -name '*_test.cc'; }
# includes PATTERN FILE: whether FILE has an #include matching PATTERN
# (printing the lines); a file grep cannot read fails the test at once.
includes() {
  grep -nE "$1" "$2"
  case $? in
    0) return 0 ;;
    1) return 1 ;;
    *) fail "$2 could not be read"; finish; exit ;;
  esac
}

product base
for file in "${files[@]}"; do
  if includes '#include ("|<(unistd|windows|fcntl|sys/)[a-z/]*\.h>)' "$file"; then
    fail "$file is at the bottom but includes one of ours or a system header"
  else
    pass
  fi
done
product platform
for file in "${files[@]}"; do
  if includes '#include "(timewindow|front|tests)/' "$file"; then
    fail "$file reaches above the system layer"
  else
    pass
  fi
done
systems=(posix win32 dos)
sources platform -maxdepth 1 -type f
for file in "${files[@]}"; do
  if includes '#include "platform/[a-z0-9]+/' "$file"; then
    fail "$file is shared but reaches into one system's folder"
  else
    pass
  fi
done
for system in "${systems[@]}"; do
  others=$(printf '%s|' "${systems[@]}" | sed "s/\b$system|//; s/|$//")
  product "platform/$system"
  for file in "${files[@]}"; do
    if includes "#include \"platform/($others)/" "$file"; then
      fail "$file reaches into another system's folder"
    else
      pass
    fi
  done
done
product timewindow
for file in "${files[@]}"; do
  if includes '#include ("(platform|front|tests)/|<(unistd|windows|fcntl|sys/)[a-z/]*\.h>)' "$file"; then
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
