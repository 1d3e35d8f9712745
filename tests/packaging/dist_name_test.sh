#!/usr/bin/env bash
# What a tree is named, as `dist` and the build name it, in a clone of the
# project's repository with no tags at all: a release of the test's own
# (a commit that sets a new version in project() and gives it its entry
# in CHANGELOG.md) is hourgate-VERSION; each later commit is
# hourgate-VERSION+N.gHASH, N commits after it, whatever those commits
# change, and the same N as git describe counts from a tag on the release;
# dpkg and rpm both sort release < snapshots (by N) < next release. The
# release's tarball names itself without git (packaging/source-version);
# a shallow clone that cannot count gets no source release. The entries
# are 0644 and 0755 under any umask, and `dist` in an unpacked source
# release fails saying that a release is made from a checkout.
#   dist_name_test.sh SOURCE_DIR VERSION
set -u
source=$1
version=$2
source "$source/tests/lib/common.sh"
skip_without_release_history "$source"
for tool in dpkg rpm; do
  command -v "$tool" >/dev/null ||
    { echo "SKIP: $tool is not installed (Debian packages dpkg, rpm): the versions' order"; exit 77; }
done
work_folder work
repo=$work/repo
git clone -q --no-tags "$source" "$repo" && git -C "$repo" checkout -q "$(git -C "$source" rev-parse HEAD)" ||
  { fail "no clone of $source"; finish; exit; }
git -C "$repo" tag -l | xargs -r git -C "$repo" tag -d >/dev/null
[ -z "$(git -C "$repo" tag -l)" ] && pass || fail "the clone keeps tags"
in_repo() { git -C "$repo" -c user.name=test -c user.email=test@hourgate.invalid "$@"; }
# The name dist gives HEAD as it is now, from a build folder configured
# once: a new commit configures it again.
cmake -S "$repo" -B "$work/build" -DHOURGATE_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { fail "the clone does not configure:"; tail -n 10 "$work/configure.log"; finish; exit; }
named() {
  rm -f "$work/build/source-release-name"
  (umask 002 && cmake --build "$work/build" --target dist >"$work/dist.log" 2>&1) ||
    { echo "dist failed: $(tail -n 5 "$work/dist.log")"; return; }
  cat "$work/build/source-release-name"
}
# The version the build gave the packages, from its CPack configuration.
packaged() { sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"; }
hash() { git -C "$repo" rev-parse --short=12 HEAD; }
# dpkg's and rpm's order of two versions: both must say the first is older.
older() {
  dpkg --compare-versions "$1" lt "$2" &&
    [ "$(rpm --eval "%{lua: print(rpm.vercmp('$1', '$2'))}")" = -1 ]
}

# The project's own history, without tags: a snapshot of $version.
got=$(named)
[[ $got =~ ^hourgate-$version\+[1-9][0-9]*\.g$(hash)$ ]] || [ "$got" = "hourgate-$version" ] && pass ||
  fail "HEAD with no tag: $got"

# A release of the test's own, 9.8.7: project() and CHANGELOG.md.
next=9.8.7
sed -i "s/^project(hourgate VERSION $version\$/project(hourgate VERSION $next/" "$repo/CMakeLists.txt"
sed -i "0,/^## Unreleased\$/s//## Unreleased\n\n## $next (2027-01-02 03:04 UTC)\n\n- A release of the test's own./" \
  "$repo/CHANGELOG.md"
in_repo commit -q -am "Release $next" || fail "no release commit"
release_hash=$(hash)
got=$(named)
[ "$got" = "hourgate-$next" ] && pass || fail "the release commit of $next, without a tag: $got"
[ -f "$work/build/hourgate-$next.tar.gz" ] && pass || fail "no hourgate-$next.tar.gz"
[ "$(packaged "$work/build")" = "$next" ] && pass ||
  fail "the packages of the release are not version $next: $(packaged "$work/build")"
release_tarball=$work/build/hourgate-$next.tar.gz

# Commits after it, one of them mending the release's own entry: counted
# on from the release.
in_repo commit -q --allow-empty -m "after the release"
got=$(named)
[ "$got" = "hourgate-$next+1.g$(hash)" ] && pass || fail "one commit after $next: $got"
first=${got#hourgate-}
sed -i "s/^## $next (2027-01-02 03:04 UTC)\$/## $next (2027-01-02 03:05 UTC)/" "$repo/CHANGELOG.md"
in_repo commit -q -am "The release's date mended"
got=$(named)
[ "$got" = "hourgate-$next+2.g$(hash)" ] && pass || fail "two commits after $next, one mending its date: $got"
for i in $(seq 3 10); do in_repo commit -q --allow-empty -m "commit $i after the release"; done
got=$(named)
[ "$got" = "hourgate-$next+10.g$(hash)" ] && pass || fail "ten commits after $next: $got"
tenth=${got#hourgate-}
[ "$(packaged "$work/build")" = "$tenth" ] && pass ||
  fail "the packages of the tenth commit after $next are not version $tenth: $(packaged "$work/build")"
grep -q "^\\.TH HOURGATE 1 .*\"hourgate $tenth\"" "$work/build/hourgate.1" && pass ||
  fail "the man page's footer does not name $tenth: $(head -n 1 "$work/build/hourgate.1")"
# With a tag on the release, git describe counts the same.
in_repo tag "v$next" "$release_hash"
described=$(git -C "$repo" describe --tags --long --abbrev=12 --match "v$next" HEAD)
[ "$described" = "v$next-10-g$(hash)" ] && pass || fail "git describe says $described for $tenth"
in_repo tag -d "v$next" >/dev/null

# The order dpkg and rpm give them.
for pair in "$next $first" "$first $tenth" "$tenth 9.8.8" "$next 9.8.8" "$version $next"; do
  older $pair && pass || fail "dpkg and rpm do not both sort ${pair% *} before ${pair#* }"
done

tarball=$work/build/hourgate-$tenth.tar.gz
[ -f "$tarball" ] && pass || { fail "no $tarball"; finish; exit; }
# The same bytes under a maintainer's git configuration of another
# compressor and other line ends.
cp "$tarball" "$work/first.tar.gz"
printf '[tar "tar.gz"]\n\tcommand = gzip -9\n[core]\n\tautocrlf = true\n' >"$work/gitconfig"
again=$(GIT_CONFIG_GLOBAL=$work/gitconfig named)
[ "$again" = "$got" ] && cmp -s "$tarball" "$work/first.tar.gz" && pass ||
  fail "dist gives other bytes under a git configuration of gzip -9 and autocrlf ($again)"
prefixes=$(tar tzf "$tarball" | cut -d/ -f1 | sort -u)
[ "$prefixes" = "hourgate-$tenth" ] && pass || fail "the tarball's folder is not hourgate-$tenth/: $prefixes"
written=$(tar xzf "$tarball" -O "hourgate-$tenth/packaging/source-version")
[ "$written" = "$tenth" ] && pass || fail "the tarball's packaging/source-version says '$written', not $tenth"
written=$(tar xzf "$release_tarball" -O "hourgate-$next/packaging/source-version")
[ "$written" = "$next" ] && pass || fail "the release's packaging/source-version says '$written', not $next"

# Modes as release tarballs carry them, whatever the umask (002 above).
modes=$(tar tvzf "$tarball" | awk '{print $1}' | sort | uniq -c)
odd=$(tar tvzf "$tarball" | awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x)$/ {print $1, $NF}' | head)
[ -z "$odd" ] && pass || fail "entries of other modes than 0644 and 0755: $odd"
grep -q -- '-rwxr-xr-x' <<<"$modes" && pass || fail "no executable entry kept 0755: $modes"

# An unpacked release is no checkout: it names itself from
# packaging/source-version, and dist there says it is no checkout, and
# makes nothing.
tar xzf "$tarball" -C "$work"
tree=$work/hourgate-$tenth
cmake -S "$tree" -B "$tree/build" -DHOURGATE_TESTS=OFF >"$work/release-configure.log" 2>&1 ||
  { fail "the release does not configure:"; tail -n 10 "$work/release-configure.log"; }
[ "$(packaged "$tree/build")" = "$tenth" ] && pass ||
  fail "the unpacked release's packages are not version $tenth: $(packaged "$tree/build")"
if cmake --build "$tree/build" --target dist >"$work/release-dist.log" 2>&1; then
  fail "dist succeeded in an unpacked release"
else
  grep -q 'made from a git checkout' "$work/release-dist.log" && pass ||
    fail "dist in a release does not say that a release is made from a checkout: $(tail -n 5 "$work/release-dist.log")"
fi
[ -z "$(ls "$tree/build"/hourgate-*.tar.gz 2>/dev/null)" ] && pass || fail "dist in a release made a tarball"

# A shallow clone that stops after the release cannot count: named
# +0.gHASH with a warning, and no source release.
shallow=$work/shallow
git clone -q --no-tags --depth 3 "file://$repo" "$shallow" || fail "no shallow clone"
cmake -S "$shallow" -B "$shallow/build" -DHOURGATE_TESTS=OFF >"$work/shallow.log" 2>&1 ||
  fail "the shallow clone does not configure: $(tail -n 5 "$work/shallow.log")"
[ "$(packaged "$shallow/build")" = "$next+0.g$(hash)" ] && grep -q 'git fetch --unshallow' "$work/shallow.log" &&
  pass || fail "the shallow clone is named $(packaged "$shallow/build"), without the warning"
cmake --build "$shallow/build" --target dist >"$work/shallow-dist.log" 2>&1 &&
  fail "dist made a source release in a shallow clone" || pass
finish
