#!/usr/bin/env bash
# The source release built as distributions build it, by an unprivileged
# builder (nobody, when the suite runs as root) with an environment of
# nothing but PATH and TMPDIR (no HOME it can write, no SHELL, no
# terminal) and, where one can be cut off, no network:
#   debhelper  dpkg-buildpackage with the minimal debian/ of tests/packaging/debian
#              (compat 13, dh --buildsystem=cmake, hardening=+all,
#              -DHOURGATE_STATIC=OFF) and the maintainer's additions of
#              tests/lib/distribution_flags.sh: it builds, dh_auto_test runs the
#              suite with the flags exported, and lintian finds no error
#              or warning in the .deb; built again with
#              DEB_BUILD_OPTIONS=nocheck, it builds no test program.
#   fedora     Fedora's default flags (tests/lib/distribution_flags.sh),
#              configured as %cmake and tested as %ctest does, with the
#              flags exported to both.
# Either way the builder's temporary folder is empty afterwards. The
# release's suite tests what its flags built; what does not depend on them
# (the other builds, the documents' examples) and the package checks,
# which package_with_debian_flags and package_with_fedora_flags make
# with these flags, this suite runs once, and the release's skips them.
#   distribution_build_test.sh debhelper|fedora BUILD_DIR SOURCE_DIR VERSION
set -u
mode=$1
build=$2
source=$3
version=$4
source "$source/tests/lib/common.sh"
source "$source/tests/lib/distribution_flags.sh"
if [ "$mode" = debhelper ]; then
  for tool in dpkg-buildpackage dh lintian; do
    command -v "$tool" >/dev/null ||
      { echo "SKIP: $tool is not installed (Debian packages dpkg-dev, debhelper, lintian)"; exit 77; }
  done
fi
# The release's version is the Debian build's upstream version.
unpack_source_release "$build" "$source"
mkdir "$work/tmp"

# What a failed build or suite said: the failed tests' own output.
failures() {
  grep -E -A12 '(: Failure$|^FAIL|\*\*\*Failed|\*\*\*Timeout|error:)' "$work/log" | head -n 80
}

# Runs a command as the builder, in the background of no terminal, with
# its output in $work/log. HOURGATE_OUTER_SUITE tells the release's own
# suite that this one runs the tests it would repeat (cmake/tests.cmake).
builder=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody:"$(id -gn nobody)" "$work"
  builder=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  if ! "${builder[@]}" test -w "$work"; then
    echo "SKIP: nobody cannot reach the temporary folder $work (TMPDIR=${TMPDIR:-})"
    exit 77
  fi
  # No network, where this system lets a namespace be made.
  unshare -n true 2>/dev/null && builder=(unshare -n "${builder[@]}")
fi
as_builder() {
  (cd "$1" && shift &&
   setsid "${builder[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
     TMPDIR="$work/tmp" HOURGATE_OUTER_SUITE="$build" "$@" </dev/null >>"$work/log" 2>&1)
}
# The same, with the output on stdout.
from_builder() {
  setsid "${builder[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
    TMPDIR="$work/tmp" "$@" </dev/null 2>&1
}

case $mode in
debhelper)
  cp -r "$source/tests/packaging/debian" "$tree/debian"
  commit_time=$(git -C "$source" log -1 --format=%ct)
  printf '%s\n' "hourgate ($version-1) unstable; urgency=medium" "" \
    "  * Built from the source release by the project's test suite." "" \
    " -- HOURGATE maintainers <maintainers@hourgate.invalid>  $(date -u -R -d "@$commit_time")" \
    > "$tree/debian/changelog"
  cp "$tarball" "$work/hourgate_$version.orig.tar.gz"
  [ "$(id -u)" = 0 ] && chown -R nobody:"$(id -gn nobody)" "$work"
  # -d: the build needs no check of the packages installed here, whose
  # names are Debian's; what the build lacks, it says.
  debian_maint_options
  if as_builder "$tree" DEB_BUILD_OPTIONS=parallel=4 "${debian_options[@]}" dpkg-buildpackage -us -uc -b -d; then
    pass
  else
    fail "dpkg-buildpackage failed:"
    failures
    tail -n 10 "$work/log"
  fi
  grep -q 'dh_auto_test' "$work/log" && grep -qE '100% tests passed|tests passed, 0 tests failed' "$work/log" &&
    pass || fail "dh_auto_test did not run the suite to the end"
  grep -E 'tests passed|tests failed' "$work/log"
  deb=$(ls "$work"/hourgate_"$version"-1_*.deb 2>/dev/null | head -n 1)
  if [ -n "$deb" ]; then
    pass
    contents=$(dpkg-deb -c "$deb")
    for file in ./usr/bin/hourgate ./usr/share/man/man1/hourgate.1.gz ./usr/share/doc/hourgate/copyright; do
      grep -q " $file\$" <<<"$contents" && pass || fail "the .deb lacks $file"
    done
    # lintian leaves files of its own in its TMPDIR: one apart.
    mkdir "$work/lintian-tmp" && [ "$(id -u)" = 0 ] && chown nobody "$work/lintian-tmp"
    report=$(from_builder TMPDIR="$work/lintian-tmp" lintian "$deb")
    [ -z "$(grep -E '^[EW]:' <<<"$report")" ] && pass || fail "lintian: $report"
    [ -n "$report" ] && echo "lintian: $report"
  else
    fail "no .deb was made"
  fi
  # A nocheck build, as the packaging notes tell debian/rules to make it
  # (-DBUILD_TESTING=OFF): no test program built, no suite run.
  : >"$work/log"
  if as_builder "$tree" DEB_BUILD_OPTIONS="nocheck parallel=4" "${debian_options[@]}" \
       dpkg-buildpackage -us -uc -b -d; then
    pass
  else
    fail "the nocheck build failed:"; tail -n 10 "$work/log"
  fi
  grep -q -- '-DBUILD_TESTING=OFF' "$work/log" && pass ||
    fail "the nocheck build did not configure with -DBUILD_TESTING=OFF"
  built_tests=$(grep -oE 'Built target [a-z_]*(test|probe|gtest)[a-z_]*' "$work/log" | sort -u | tr '\n' ' ')
  [ -z "$built_tests" ] && pass || fail "the nocheck build built test programs: $built_tests"
  ;;
fedora)
  distribution_flags fedora
  # %cmake and %ctest both run with the flags exported (%set_build_flags).
  flags=(CFLAGS="$flags_c" CXXFLAGS="$flags_cxx" LDFLAGS="$flags_ld")
  folder=$tree/redhat-linux-build
  if as_builder "$tree" "${flags[@]}" cmake -S . -B "$folder" \
       -DCMAKE_C_FLAGS_RELEASE:STRING=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE:STRING=-DNDEBUG \
       -DCMAKE_VERBOSE_MAKEFILE:BOOL=ON -DCMAKE_INSTALL_DO_STRIP:BOOL=OFF \
       -DCMAKE_INSTALL_PREFIX:PATH=/usr -DINCLUDE_INSTALL_DIR:PATH=/usr/include \
       -DLIB_INSTALL_DIR:PATH=/usr/lib64 -DSYSCONF_INSTALL_DIR:PATH=/etc \
       -DSHARE_INSTALL_PREFIX:PATH=/usr/share -DLIB_SUFFIX=64 -DBUILD_SHARED_LIBS:BOOL=ON \
       -DHOURGATE_STATIC=OFF &&
     as_builder "$tree" "${flags[@]}" cmake --build "$folder" -j4; then
    pass
  else
    fail "the build with Fedora's flags failed:"; tail -n 30 "$work/log"
  fi
  if as_builder "$tree" "${flags[@]}" ctest --test-dir "$folder" --output-on-failure \
       --force-new-ctest-process -j4; then
    pass
  else
    fail "ctest failed with Fedora's flags:"
    failures
  fi
  grep -E 'tests passed|tests failed' "$work/log"
  ;;
*)
  fail "no such build: $mode"
  ;;
esac
left=$(ls -A "$work/tmp")
[ -z "$left" ] && pass || fail "the build left files in its TMPDIR: $left"
finish
