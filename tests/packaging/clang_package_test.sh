#!/usr/bin/env bash
# clang builds the product and its packages under each set of flags a
# distribution builds with (tests/lib/distribution_flags.sh), the flags in the
# environment as the distribution exports them: none (the static default
# build), Debian's hardening=+all and Fedora's, both linked dynamically as
# distributions link, each hardening option once on the link line. Each
# binary runs, and the .deb's is stripped, by the target's GNU strip
# (clang's llvm-strip cannot strip the static binary).
# The build with Fedora's flags (-g -grecord-gcc-switches) then goes
# through the package checks of tests/packaging/install_test.sh, its two builds in
# folders of their own the same bytes among them.
#   clang_package_test.sh SOURCE_DIR VERSION
set -u
source_dir=$1
version=$2
source "$source_dir/tests/lib/common.sh"
source "$source_dir/tests/lib/distribution_flags.sh"
command -v clang++ >/dev/null || { echo "SKIP: clang is not installed (Debian package clang)"; exit 77; }
work_folder work
for flags in none debian fedora; do
  folder=$work/$flags
  settings=(-u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS)
  static=ON
  if [ "$flags" != none ]; then
    if [ "$flags" = debian ] && ! command -v dpkg-buildflags >/dev/null; then
      skip "dpkg-buildflags is not installed (Debian package dpkg-dev): no build with Debian's flags"
      continue
    fi
    # dpkg-buildflags maps the folder it is run in: the source folder.
    (cd "$source_dir" && distribution_flags "$flags" clang && declare -p flags_c flags_cxx flags_ld) \
      >"$work/flags.sh" || { fail "no flags of $flags"; continue; }
    source "$work/flags.sh"
    settings=(CFLAGS="$flags_c" CXXFLAGS="$flags_cxx" LDFLAGS="$flags_ld")
    static=OFF
  fi
  if env "${settings[@]}" CC=clang CXX=clang++ \
       cmake -S "$source_dir" -B "$folder" -DHOURGATE_TESTS=OFF -DHOURGATE_STATIC=$static \
       >"$work/$flags.log" 2>&1 &&
     env "${settings[@]}" cmake --build "$folder" -j4 >>"$work/$flags.log" 2>&1 &&
     (cd "$folder" && env "${settings[@]}" cpack -G DEB >>"$work/$flags.log" 2>&1); then
    pass
  else
    fail "the clang build with $flags flags or its .deb failed:"
    grep -E -m 12 'error|Error' "$work/$flags.log"
    continue
  fi
  if [ "$static" = OFF ]; then
    # The distribution's LDFLAGS give -z relro and -z now: the link line
    # names each once.
    link=$(cat "$folder/CMakeFiles/hourgate.dir/link.txt")
    for keyword in relro now; do
      [ "$(grep -o -- "-z,$keyword\b" <<<"$link" | wc -l)" = 1 ] && pass ||
        fail "the link line with $flags flags does not name -z $keyword once: $link"
    done
  fi
  out=$("$folder/hourgate" 00:00 23:59 /D)
  [ $? -eq 1 ] && [ "$out" = $'HOURGATE exit code = 1 \r' ] && pass ||
    fail "the clang build with $flags flags does not answer 1 inside 00:00-23:59: $out"
  dpkg-deb -x "$folder"/hourgate_*.deb "$folder/x"
  readelf -S "$folder/x/usr/bin/hourgate" | grep -q '\.symtab' &&
    fail "the .deb of the clang build with $flags flags is not stripped" || pass
  readelf -S "$folder/x/usr/bin/hourgate" | grep -q '\.comment' &&
    fail "the .deb's binary of the clang build with $flags flags keeps .comment" || pass
done
if [ -x "$work/fedora/hourgate" ]; then
  source "$work/flags.sh"
  package_checks "the clang build with Fedora's flags" "$work/fedora" "$source_dir" "$version"
fi
finish
