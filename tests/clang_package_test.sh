#!/usr/bin/env bash
# A build with clang (whose llvm-strip cannot strip the static binary) still
# gives a stripped .deb: the packages are stripped by the target's GNU strip.
#   clang_package_test.sh SOURCE_DIR
set -u
source_dir=$1
source "$source_dir/tests/lib.sh"
command -v clang++ >/dev/null || { echo "SKIP: clang is not installed (Debian package clang)"; exit 77; }
work_folder work
if CC=clang CXX=clang++ cmake -S "$source_dir" -B "$work/b" -DHOURGATE_TESTS=OFF >/dev/null 2>&1 &&
   cmake --build "$work/b" -j4 >/dev/null 2>&1 && (cd "$work/b" && cpack -G DEB >/dev/null 2>&1); then
  pass
  dpkg-deb -x "$work"/b/hourgate_*.deb "$work/x"
  readelf -S "$work/x/usr/bin/hourgate" | grep -q '\.symtab' && fail "the clang build's .deb is not stripped" || pass
  readelf -S "$work/x/usr/bin/hourgate" | grep -q '\.comment' && fail "the .deb's binary keeps .comment" || pass
else
  fail "the clang build or its .deb failed"
fi
finish
