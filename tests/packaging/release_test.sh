#!/usr/bin/env bash
# The release tarball of the musl build: one folder holding the stripped
# static binary, the man page, LICENSE and a README of its own, with fixed modes,
# owner and times; the same bytes from two more build folders, under umask
# 022 and 002; and the binary in it runs.
#   release_test.sh BUILD_DIR SOURCE_DIR NAME [EMULATOR...]
set -u
build=$1
source=$2
name=$3
emulator=${4:-}
source "$source/tests/lib/common.sh"
work_folder work
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}

cmake --build "$build" --target release >/dev/null || fail "the release target failed"
tarball=$build/$name.tar.gz
check "the release makes $name.tar.gz" test -f "$tarball"
mkdir "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked" || fail "the tarball does not unpack"
# The one time of the release's files: the caller's SOURCE_DATE_EPOCH, else
# the last commit's (tests/lib/common.sh).
epoch=$(packages_time "$source" 2>/dev/null)
listing=$(tar -tvzf "$tarball" --numeric-owner --full-time | awk '{ print $1, $2, $6 }')
expected="drwxr-xr-x 0/0 $name/
-rw-r--r-- 0/0 $name/LICENSE
-rw-r--r-- 0/0 $name/README
-rwxr-xr-x 0/0 $name/hourgate
-rw-r--r-- 0/0 $name/hourgate.1
drwxr-xr-x 0/0 $name/licenses/
-rw-r--r-- 0/0 $name/licenses/GCC-exception-3.1
-rw-r--r-- 0/0 $name/licenses/GPL-3
-rw-r--r-- 0/0 $name/licenses/musl-COPYRIGHT"
check "one folder, four files and the linked code's licences, fixed modes and owner: $listing" \
  test "$listing" = "$expected"
for text in GCC-exception-3.1 GPL-3; do
  check "licenses/$text is the tree's" cmp -s "$source/packaging/licenses/$text" "$work/unpacked/$name/licenses/$text"
done
check "licenses/musl-COPYRIGHT is musl's own notice" grep -qi 'musl' "$work/unpacked/$name/licenses/musl-COPYRIGHT"
if [ -n "$epoch" ]; then
  times=$(tar -tvzf "$tarball" --full-time | awk '{ print $4 " " $5 }' | sort -u)
  check "every time is the packages' one time: $times" \
    test "$times" = "$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"
fi
check "LICENSE is the tree's" cmp -s "$source/LICENSE" "$work/unpacked/$name/LICENSE"
check "README is packaging/tarball/README" cmp -s "$source/packaging/tarball/README" "$work/unpacked/$name/README"
# Every file the README names is in the folder: each word with a slash
# or a file's ending, but the system's own places (absolute paths).
for word in $(grep -oE '[A-Za-z0-9_.-]*(/[A-Za-z0-9_.-]*)+|[A-Za-z0-9_-]+\.[a-z0-9]+\b' \
    "$work/unpacked/$name/README" | sed 's/\.$//' | grep -v '^/' | sort -u); do
  check "the README names $word, which is not in the folder" test -e "$work/unpacked/$name/$word"
done
for word in hourgate hourgate.1 LICENSE licenses/; do
  check "the README names $word" grep -qw -- "${word%/}" "$work/unpacked/$name/README"
done
check "hourgate.1 is the man page as the build wrote it, with its version" \
  cmp -s "$build/hourgate.1" "$work/unpacked/$name/hourgate.1"
binary=$work/unpacked/$name/hourgate
check "the binary is stripped" bash -c "! readelf -S '$binary' | grep -q '\\.symtab'"
check "the binary is static" bash -c "! readelf -l '$binary' | grep -q INTERP"
# The README's example, as printed, in the folder.
example=$(sed -n 's|^    \(\./hourgate .*\)$|\1|p' "$work/unpacked/$name/README")
check "the README has its example" test "$example" = "./hourgate 00:00 23:59 /D"
# shellcheck disable=SC2086
out=$(cd "$work/unpacked/$name" && $emulator $example)
code=$?
check "the binary answers 1 inside 00:00-23:59 (got $code)" test "$code" -eq 1
check "and prints the debug line the README shows" test "$out" = $'HOURGATE exit code = 1 \r'

# Two more builds of the same tree in folders of their own: one from the
# tree itself under umask 022, one from a copy of it made under umask 002
# (its files group-writable, as a checkout under that umask makes them),
# with the packages' one time given and, having no history, the tree's
# name written in as a source release carries it.
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")
mkdir "$work/tree"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$work/tree"
sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" \
  >"$work/tree/packaging/source-version"
chmod -R g+w "$work/tree"
check "the copy of the tree is group-writable" test -n "$(find "$work/tree/LICENSE" -perm -g+w)"
for mask in 022 002; do
  tree=$source
  [ "$mask" = 002 ] && tree=$work/tree
  toolchain_here=${toolchain/#$source/$tree}
  (umask "$mask"
   [ -n "$epoch" ] && export SOURCE_DATE_EPOCH=$epoch
   cmake -S "$tree" -B "$work/again-$mask" -DCMAKE_TOOLCHAIN_FILE="$toolchain_here" \
     -DHOURGATE_TESTS=OFF >/dev/null 2>&1 &&
   cmake --build "$work/again-$mask" --target release -j4 >/dev/null 2>&1) ||
    fail "the build under umask $mask failed"
  check "the tarball is the same from a folder of its own under umask $mask" \
    cmp -s "$tarball" "$work/again-$mask/$name.tar.gz"
done
finish
