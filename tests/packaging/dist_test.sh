#!/usr/bin/env bash
# The source release stands on its own: `dist` (run by the test
# source_tarball) makes hourgate-VERSION.tar.gz
# holding exactly the last commit's files under hourgate-VERSION/, nothing
# built, and its name's version in packaging/source-version; unpacked in
# a new folder, with no .git, the README's two marked commands build, run
# and test it there.
#   dist_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1
source=$2
version=$3
source "$source/tests/lib/common.sh"
source "$source/tests/lib/doc_blocks.sh"
unpack_source_release "$build" "$source"

listed=$(tar tzf "$tarball" | grep -v '/$' | sed "s|^hourgate-$version/||" | sort)
committed=$( (git -C "$source" ls-files; echo packaging/source-version) | sort)
[ "$listed" = "$committed" ] && pass || fail "the tarball differs from the commit:
$(diff <(echo "$committed") <(echo "$listed") | head)"
[ -z "$(tar tzf "$tarball" | grep -v "^hourgate-$version/")" ] && pass ||
  fail "entries outside hourgate-$version/"
tar tzf "$tarball" | grep -qE '\.(o|a|deb|rpm)$|/build/|CMakeCache' &&
  fail "the tarball holds build output" || pass

[ ! -e "$tree/.git" ] && pass || fail "the release holds .git"
[ "$(cat "$tree/packaging/source-version")" = "$version" ] && pass ||
  fail "the release's packaging/source-version is not $version: $(cat "$tree/packaging/source-version")"
commit_time=$(git -C "$source" log -1 --format=%ct)
[ "$(cat "$tree/packaging/commit-time")" = "$commit_time" ] && pass ||
  fail "the release's packaging/commit-time is not the commit's time $commit_time: $(cat "$tree/packaging/commit-time")"

# A .deb from the release and one from a checkout of the same commit are the
# same bytes: both take the commit's time. Each build maps its own tree's
# folder, and takes none of the caller's flags, so that only the time could
# differ.
git clone -q "$source" "$work/checkout" && git -C "$work/checkout" checkout -q "$(git -C "$source" rev-parse HEAD)" ||
  fail "no checkout of the commit"
for from in "$tree" "$work/checkout"; do
  map="-ffile-prefix-map=$from=/hourgate"
  (env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u SOURCE_DATE_EPOCH \
     cmake -S "$from" -B "$from/build-deb" -DHOURGATE_TESTS=OFF -DCMAKE_C_FLAGS="$map" \
       -DCMAKE_CXX_FLAGS="$map" &&
   cmake --build "$from/build-deb" --target hourgate hourgate_package_files -j4 &&
   cd "$from/build-deb" && env -u SOURCE_DATE_EPOCH cpack -G DEB) >"$work/deb.log" 2>&1 ||
    { fail "no .deb from $from:"; tail -n 15 "$work/deb.log"; }
done
cmp "$tree"/build-deb/hourgate_*.deb "$work"/checkout/build-deb/hourgate_*.deb && pass ||
  fail "the .deb from the release differs from the checkout's: $(dpkg-deb -c "$tree"/build-deb/hourgate_*.deb | head -n 2)"
(cd "$build" && cpack --config CPackSourceConfig.cmake -B "$work/source-package") >"$work/source.log" 2>&1 &&
  fail "cpack made a source package beside the release" || pass
grep -q 'target dist' "$work/source.log" && pass || fail "cpack's refusal does not name dist: $(tail -n 3 "$work/source.log")"
commands=$(setup_commands "$tree/README.md")
[ "$(wc -l <<<"$commands")" = 2 ] && pass || fail "the README has no marked block of two commands: '$commands'"
build_command=$(sed -n 1p <<<"$commands")
test_command=$(sed -n 2p <<<"$commands")
# The release's suite skips, with the reason, the tests that this suite
# runs once on the same sources (cmake/tests.cmake).
export HOURGATE_OUTER_SUITE=$build
(cd "$tree" && bash -c "$build_command") >"$work/build.log" 2>&1
status=$?
# The first command ends 0 after a good build, at any time of day.
[ "$status" = 0 ] && [ -x "$tree/build/hourgate" ] && pass ||
  { fail "the README's first command failed there ($status):"; tail -n 20 "$work/build.log"; }
(cd "$tree" && bash -c "$test_command") >"$work/test.log" 2>&1 && pass ||
  { fail "the README's second command failed there:"; grep -E 'Failed|FAIL' "$work/test.log" | head -n 20; }
grep -E 'tests passed' "$work/test.log"
finish
