#!/usr/bin/env bash
# Installs into a temporary prefix, checks the man page, builds the .deb and
# the .rpm, has lintian and rpmlint look at them, and runs the binary
# unpacked from each.
#   install_test.sh BUILD_DIR SOURCE_DIR VERSION EMULATOR LIBC
# (VERSION: the tree's name, the release's or VERSION+N.gHASH after it;
# EMULATOR may be empty; LIBC is glibc or musl, the C library linked.)
set -u
build=$1
source=$2
version=$3
emulator=${4:-}
libc=${5:-glibc}
source "$source/tests/lib/common.sh"
work_folder work
missing=""
for tool in dpkg-deb lintian rpmbuild rpmlint rpm2cpio cpio groff man gzip; do
  command -v "$tool" >/dev/null || missing+=" $tool"
done
if [ -n "$missing" ]; then
  echo "SKIP: the package checks need$missing (Debian packages lintian, rpm, rpmlint, cpio, groff-base, man-db)"
  exit 77
fi
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}
runs_inside() {  # the binary answers 1 inside 00:00-23:59 and prints the line
  local out
  # shellcheck disable=SC2086
  out=$($emulator "$1" 00:00 23:59 /D)
  [ $? -eq 1 ] && [ "$out" = $'HOURGATE exit code = 1 \r' ]
}
stripped() { ! readelf -S "$1" 2>/dev/null | grep -q '\.symtab'; }

# The rpmlint filters of a static build, or of a dynamic one.
rpmlintrc=$source/packaging/rpmlintrc
file "$build/hourgate" | grep -q 'statically linked' || rpmlintrc=$source/packaging/rpmlintrc-dynamic
# The licences of the code the binary carries: hourgate's, and in a static
# binary the C library's (glibc's LGPL, or musl's MIT) and libgcc's. As
# SPDX names them, as DEP-5 does, and the texts the .rpm carries.
spdx=MIT
libc_dep5=""
license_texts=LICENSE
if [ "$rpmlintrc" = "$source/packaging/rpmlintrc" ]; then
  if [ "$libc" = musl ]; then
    license_texts+=" musl-COPYRIGHT"
  else
    spdx+=" AND LGPL-2.1-or-later"
    libc_dep5="LGPL-2.1+ and "
    license_texts+=" LGPL-2.1"
  fi
  spdx+=" AND GPL-3.0-or-later WITH GCC-exception-3.1"
  license_texts+=" GPL-3 GCC-exception-3.1"
fi
expected_deb_arch=$(grep -o 'set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "[^"]*")' "$build/CPackConfig.cmake" | cut -d'"' -f2)
[ -n "$expected_deb_arch" ] || expected_deb_arch=$(dpkg --print-architecture)
expected_rpm_arch=$(grep -o 'set(CPACK_RPM_PACKAGE_ARCHITECTURE "[^"]*")' "$build/CPackConfig.cmake" | cut -d'"' -f2)
[ -n "$expected_rpm_arch" ] || expected_rpm_arch=$(uname -m)

# The tree: licence, changelog and man page agree with the version.
check "LICENSE is the MIT licence" grep -q '^MIT License$' "$source/LICENSE"
check "LICENSE names the project" grep -q '^Copyright (c) 2026 the HOURGATE project$' "$source/LICENSE"
check "CHANGELOG.md's newest release, below its Unreleased changes, is ${version%%+*}" \
  test "$(grep -m1 '^## [0-9]' "$source/CHANGELOG.md" | cut -d' ' -f2)" = "${version%%+*}"
# The version is project()'s alone: the tree's man page has none of its
# own, the build writes it into the footer.
check "the tree's man page leaves its version to the build: $(head -n 1 "$source/doc/hourgate.1")" \
  grep -q '^\.TH HOURGATE 1 [^ ]* "hourgate" ' "$source/doc/hourgate.1"
check "the built man page carries $version: $(head -n 1 "$build/hourgate.1")" \
  grep -q "^\\.TH HOURGATE 1 .*\"hourgate $version\"" "$build/hourgate.1"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . -type f | sort | tr '\n' ' ')
check "the plain install holds the binary and the man page only: $installed" \
  test "$installed" = "./bin/hourgate ./share/man/man1/hourgate.1.gz "
check "installs bin/hourgate" test -x "$work/prefix/bin/hourgate"
check "installs the man page, gzipped" gzip -t "$work/prefix/share/man/man1/hourgate.1.gz"
check "the installed man page carries $version" \
  bash -c "gzip -dc '$work/prefix/share/man/man1/hourgate.1.gz' | head -n 1 | grep -q '\"hourgate $version\"'"
check "the installed binary runs" runs_inside "$work/prefix/bin/hourgate"
# The README's way of taking that install out again, run as printed, from
# the folder that holds the build folder.
removal=$(grep -o "\`xargs [^\`]*install_manifest.txt\`" "$source/README.md" | tr -d '\`')
check "the README says how to remove a plain install" test -n "$removal"
ln -s "$(cd "$build" && pwd)" "$work/build"
(cd "$work" && eval "$removal")
left=$(cd "$work/prefix" && find . -type f | tr '\n' ' ')
check "the README's removal leaves no file of the install: $left" test -z "$left"

page=$source/doc/hourgate.1
warnings=$(groff -man -ww -z "$page" 2>&1)
check "groff renders the man page without warnings: $warnings" test -z "$warnings"
if command -v mandoc >/dev/null; then
  lint=$(mandoc -Tlint "$page" 2>&1)
  check "mandoc lint finds nothing: $lint" test -z "$lint"
else
  skip "mandoc is not installed (Debian package mandoc): the man page's lint"
fi
check "man -l renders the page" bash -c "man -l '$page' 2>/dev/null | grep -q 'EXIT STATUS'"

# The .deb.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/hourgate_*.deb 2>/dev/null | head -n 1)
check "cpack makes a .deb" test -n "$deb"
if [ -n "$deb" ]; then
  contents=$(dpkg-deb -c "$deb")
  for file in ./usr/bin/hourgate ./usr/share/man/man1/hourgate.1.gz \
      ./usr/share/doc/hourgate/copyright ./usr/share/doc/hourgate/changelog.gz; do
    check "the .deb holds $file" grep -q " $file\$" <<<"$contents"
  done
  check "package name" test "$(dpkg-deb -f "$deb" Package)" = hourgate
  check "section" test "$(dpkg-deb -f "$deb" Section)" = utils
  check "version $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
  check "architecture $expected_deb_arch" test "$(dpkg-deb -f "$deb" Architecture)" = "$expected_deb_arch"
  check "maintainer at a reserved domain" grep -q '\.invalid>$' <<<"$(dpkg-deb -f "$deb" Maintainer)"
  check "long description" test "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3
  dpkg -x "$deb" "$work/unpacked"
  check "the .deb's binary is stripped" stripped "$work/unpacked/usr/bin/hourgate"
  check "the copyright file is machine-readable, Expat (DEP-5's MIT)" \
    grep -q '^License: Expat$' "$work/unpacked/usr/share/doc/hourgate/copyright"
  # DEP-5's Files paragraphs name files of the source, never installed paths.
  while read -r pattern; do
    check "the copyright file's Files: $pattern names files of the source" \
      bash -c "compgen -G '$source/$pattern' >/dev/null"
  done < <(sed -n 's/^Files: *//p' "$work/unpacked/usr/share/doc/hourgate/copyright" | tr ' ' '\n')
  check "the changelog is Debian's format for $version" \
    bash -c "gzip -dc '$work/unpacked/usr/share/doc/hourgate/changelog.gz' | head -n 1 | grep -qx 'hourgate ($version) unstable; urgency=medium'"
  check "the unpacked binary runs" runs_inside "$work/unpacked/usr/bin/hourgate"
  report=$(TMPDIR=$work lintian --pedantic --display-info "$deb" 2>/dev/null)
  check "lintian, pedantic, finds nothing: $report" test -z "$(grep -E '^[EWIPX]:' <<<"$report")"
  if file "$work/unpacked/usr/bin/hourgate" | grep -q 'statically linked'; then
    # The C library's source (glibc, or musl) and gcc-12 natively; the
    # cross toolchains' own sources in a cross build.
    built_using=$(dpkg-deb -f "$deb" Built-Using)
    check "a static .deb names the two sources it carries in Built-Using: $built_using" \
      test "$(grep -o ' (= [^)]*)' <<<"$built_using" | wc -l)" = 2
    copyright=$work/unpacked/usr/share/doc/hourgate/copyright
    if [ "$libc" = musl ]; then
      check "Built-Using names musl: $built_using" grep -q '^musl (= ' <<<"$built_using"
      check "the copyright file names musl's holders, its licence (Expat) and libgcc's, and no LGPL" \
        bash -c "grep -qx 'License: Expat and GPL-3+ with GCC-exception-3.1 exception' '$copyright' &&
          grep -q '(musl, linked in statically)$' '$copyright' && ! grep -q LGPL '$copyright'"
    else
      check "Built-Using names no musl: $built_using" bash -c "! grep -q musl <<<'$built_using'"
      check "its copyright file names the C library's licence" \
        grep -q '^License: LGPL-2.1+$' "$copyright"
    fi
    check "the copyright file names the licences of the package as a whole: $(grep -m1 '^License:' "$copyright")" \
      grep -qx "License: Expat and ${libc_dep5}GPL-3+ with GCC-exception-3.1 exception" \
        <(sed '/^$/q' "$copyright")
    check "it says why it is static" test -f "$work/unpacked/usr/share/lintian/overrides/hourgate"
  else
    check "a dynamic .deb has no Built-Using" test -z "$(dpkg-deb -f "$deb" Built-Using)"
    check "and no static override" bash -c "! grep -q statically-linked '$work/unpacked/usr/share/lintian/overrides/hourgate'"
    check "it depends on the C library" grep -q 'libc6' <<<"$(dpkg-deb -f "$deb" Depends)"
  fi
fi

# The .rpm.
(cd "$build" && cpack -G RPM -B "$work/rpm" >/dev/null 2>&1)
rpm=$(ls "$work"/rpm/hourgate-*.rpm 2>/dev/null | head -n 1)
check "cpack makes an .rpm" test -n "$rpm"
if [ -n "$rpm" ]; then
  query() { rpm -qp --queryformat "%{$1}" "$rpm" 2>/dev/null; }
  check "rpm licence $spdx: $(query LICENSE)" test "$(query LICENSE)" = "$spdx"
  check "rpm version $version" test "$(query VERSION)" = "$version"
  check "rpm architecture $expected_rpm_arch" test "$(query ARCH)" = "$expected_rpm_arch"
  check "rpm packager" grep -q '\.invalid>$' <<<"$(query PACKAGER)"
  check "rpm summary of our own" test "$(query SUMMARY)" = \
    "Tell by the return code whether now is inside a time window"
  check "rpm description of our own" grep -q '^hourgate takes up to eight pairs' <<<"$(query DESCRIPTION)"
  files=$(rpm -qlp "$rpm" 2>/dev/null)
  for file in /usr/bin/hourgate /usr/share/man/man1/hourgate.1.gz; do
    check "the .rpm holds $file" grep -qx "$file" <<<"$files"
  done
  for dir in /usr /usr/bin /usr/share /usr/share/man /usr/share/man/man1 /usr/share/licenses; do
    check "the .rpm does not own $dir" bash -c "! grep -qx '$dir' <<<'$files'"
  done
  lint=$(TMPDIR=$work rpmlint -c "$source/packaging/rpmlint.toml" -r "$rpmlintrc" "$rpm" 2>&1)
  check "rpmlint finds no error and no warning: $lint" grep -q ' 0 errors, 0 warnings' <<<"$lint"
  # Every licence the .rpm names is one the configuration holds valid
  # (rpmlint 2.4 itself reads only the part of an SPDX expression around
  # its WITH).
  valid=$(grep -E '^ValidLicense(s|Exceptions) = ' "$source/packaging/rpmlint.toml")
  for name in $(query LICENSE | sed 's/ AND / /g; s/ WITH / /g'); do
    check "packaging/rpmlint.toml holds $name valid, a licence the .rpm names" \
      grep -qF "\"$name\"" <<<"$valid"
  done
  mkdir -p "$work/rpm-unpacked"
  (cd "$work/rpm-unpacked" && rpm2cpio "$rpm" | cpio -idm --quiet)
  check "the .rpm's binary is stripped" stripped "$work/rpm-unpacked/usr/bin/hourgate"
  check "the .rpm's binary runs" runs_inside "$work/rpm-unpacked/usr/bin/hourgate"
  [ -n "$deb" ] && check "the .rpm's binary is the .deb's, byte for byte" \
    cmp -s "$work/rpm-unpacked/usr/bin/hourgate" "$work/unpacked/usr/bin/hourgate"
  check "the rpm changelog is CHANGELOG.md's, newest first" \
    bash -c "rpm -qp --changelog '$rpm' 2>/dev/null | head -n 1 | grep -q -- '- $version-1\$'"
  expected_licenses=$(for text in $license_texts; do echo "/usr/share/licenses/hourgate/$text"; done | sort)
  check "the licence texts of $spdx are marked %license: $(rpm -qp --licensefiles "$rpm" 2>/dev/null | tr '\n' ' ')" \
    test "$(rpm -qp --licensefiles "$rpm" 2>/dev/null | sort)" = "$expected_licenses"
  check "they are in the .rpm, the LGPL and GPL ones whole" bash -c "
    for text in $license_texts; do
      test -s '$work/rpm-unpacked/usr/share/licenses/hourgate/'\$text || exit 1
    done
    case ' $license_texts ' in *' LGPL-2.1 '*)
      grep -q 'END OF TERMS AND CONDITIONS' '$work/rpm-unpacked/usr/share/licenses/hourgate/LGPL-2.1' || exit 1;;
    esac"
  check "no relocation prefix" test "$(query PREFIXES)" = "(none)"
  check "no Group tag" test "$(query GROUP)" = Unspecified
  check "no build host of the builder's" test "$(query BUILDHOST)" = reproducible
fi

# Two more builds of the same tree, configured as the caller's build was
# (toolchain, compilers, build type, flags, static or not), in folders of
# their own, one under umask 022 and one under 002: the binary, the man page
# and both packages come out the same bytes, whatever the folder and the
# umask. They are compared with each other, never with the caller's build,
# which another test may be using meanwhile. Debugging information (-g in
# the caller's flags) names no build folder: a compiler that can be told
# one folder to record for every build is (clang's
# -ffile-compilation-dir), so that both command lines are the same, since
# clang records its own in the debugging information under
# -grecord-gcc-switches; gcc, which has no such option and records no
# prefix map, maps each build's own folder (-ffile-prefix-map), as a
# distribution's flags map the source folder.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
toolchain=$(cached CMAKE_TOOLCHAIN_FILE)
one_folder_recorded=false
"$(cached CMAKE_CXX_COMPILER)" -ffile-compilation-dir=/hourgate-build -x c++ -c /dev/null \
  -o "$work/probe.o" 2>/dev/null && one_folder_recorded=true
for mask in 022 002; do
  folder=$work/again-$mask
  map="-ffile-prefix-map=$folder=/hourgate-build"
  $one_folder_recorded && map="-ffile-compilation-dir=/hourgate-build"
  (umask "$mask"
   cmake -S "$source" -B "$folder" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
     -DCMAKE_C_COMPILER="$(cached CMAKE_C_COMPILER)" -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
     -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" \
     -DCMAKE_C_FLAGS="$(cached CMAKE_C_FLAGS) $map" -DCMAKE_CXX_FLAGS="$(cached CMAKE_CXX_FLAGS) $map" \
     -DCMAKE_EXE_LINKER_FLAGS="$(cached CMAKE_EXE_LINKER_FLAGS)" \
     -DHOURGATE_MAINTAINER="$(cached HOURGATE_MAINTAINER)" \
     -DHOURGATE_TESTS=OFF -DHOURGATE_STATIC="$(cached HOURGATE_STATIC)" >"$work/again-$mask.log" 2>&1 &&
   cmake --build "$folder" --target hourgate hourgate_package_files -j4 >>"$work/again-$mask.log" 2>&1 &&
   cd "$folder" && cpack -G DEB >>"$work/again-$mask.log" 2>&1 &&
   cpack -G RPM >>"$work/again-$mask.log" 2>&1) ||
    { fail "the build under umask $mask failed:"; tail -n 15 "$work/again-$mask.log"; }
done
for file in hourgate hourgate.1.gz "$(basename "${deb:-none}")" "$(basename "${rpm:-none}")"; do
  check "$file is the same from two folders, under umask 022 and 002" \
    cmp -s "$work/again-022/$file" "$work/again-002/$file"
done
# The GNU folders a distribution sets are where the files go, and where
# the packages' strip finds the binary; and CTest's BUILD_TESTING=OFF (a
# distribution's "nocheck") builds no test program at all.
gnu=$work/gnu-dirs
cmake -S "$source" -B "$gnu" ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
  -DCMAKE_C_COMPILER="$(cached CMAKE_C_COMPILER)" -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
  -DBUILD_TESTING=OFF -DHOURGATE_STATIC="$(cached HOURGATE_STATIC)" \
  -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_MANDIR=share/altman >"$gnu.log" 2>&1 &&
  cmake --build "$gnu" --target hourgate hourgate_package_files -j4 >>"$gnu.log" 2>&1 ||
  { fail "the build with other GNU folders failed:"; tail -n 15 "$gnu.log"; }
targets=$(cmake --build "$gnu" --target help 2>/dev/null | sed -n 's/^\.\.\. //p')
check "BUILD_TESTING=OFF builds the program: $(tr '\n' ' ' <<<"$targets")" grep -qx 'hourgate' <<<"$targets"
tests_built=$(grep -E 'test|probe|clock_fails|gtest|gmock' <<<"$targets" | tr '\n' ' ')
check "BUILD_TESTING=OFF builds no test program: $tests_built" test -z "$tests_built"
check "the GNU folders set are all used: $(grep -A4 'not used' "$gnu.log")" \
  bash -c "! grep -q 'Manually-specified variables were not used' '$gnu.log'"
cmake --install "$gnu" --prefix "$work/gnu-prefix" >/dev/null
installed=$(cd "$work/gnu-prefix" && find . -type f | sort | tr '\n' ' ')
check "the plain install follows the GNU folders: $installed" \
  test "$installed" = "./games/hourgate ./share/altman/man1/hourgate.1.gz "
for component in runtime debian; do
  DESTDIR=$work/gnu-staged cmake --install "$gnu" --prefix /usr --component "$component" \
    >>"$gnu.log" 2>&1 || fail "the $component component did not install with other GNU folders"
done
check "the package's strip finds the binary in the GNU folder" stripped "$work/gnu-staged/usr/games/hourgate"
check "the package's documents go in the GNU folder" test -f "$work/gnu-staged/usr/share/doc/hourgate/copyright"

report=$(TMPDIR=$work lintian "$work/again-002/$(basename "${deb:-none}")" 2>/dev/null)
check "lintian finds nothing under umask 002: $report" test -z "$(grep -E '^[EWIPX]:' <<<"$report")"
lint=$(TMPDIR=$work rpmlint -c "$source/packaging/rpmlint.toml" -r "$rpmlintrc" \
  "$work/again-002/$(basename "${rpm:-none}")" 2>&1)
check "rpmlint finds no error and no warning under umask 002: $lint" \
  grep -q ' 0 errors, 0 warnings' <<<"$lint"
finish
