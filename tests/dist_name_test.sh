#!/usr/bin/env bash
# What `dist` names its source release, in a clone of the project's
# repository with tags of the test's own: hourgate-VERSION only for the
# commit tagged vVERSION; hourgate-VERSION+N.gHASH N commits after it (a
# tag of another version changes nothing); hourgate-VERSION+gHASH with no
# such tag behind it. The tarball's entries are 0644 and 0755 under any
# umask, and `dist` in an unpacked source release fails saying that a
# release is made from a checkout.
#   dist_name_test.sh SOURCE_DIR VERSION
set -u
source=$1
version=$2
source "$source/tests/lib.sh"
skip_without_release_history "$source"
work_folder work
repo=$work/repo
git clone -q "$source" "$repo" && git -C "$repo" checkout -q "$(git -C "$source" rev-parse HEAD)" ||
  { fail "no clone of $source"; finish; exit; }
git -C "$repo" tag -l | xargs -r git -C "$repo" tag -d >/dev/null
in_repo() { git -C "$repo" -c user.name=test -c user.email=test@hourgate.invalid "$@"; }
# The name dist gives HEAD as it is now, from a build folder configured once.
cmake -S "$repo" -B "$work/build" -DHOURGATE_TESTS=OFF >"$work/configure.log" 2>&1 ||
  { fail "the clone does not configure:"; tail -n 10 "$work/configure.log"; finish; exit; }
named() {
  rm -f "$work/build/source-release-name"
  (umask 002 && cmake --build "$work/build" --target dist >"$work/dist.log" 2>&1) ||
    { echo "dist failed: $(tail -n 5 "$work/dist.log")"; return; }
  cat "$work/build/source-release-name"
}
hash() { git -C "$repo" rev-parse --short=12 HEAD; }

got=$(named)
[ "$got" = "hourgate-$version+g$(hash)" ] && pass || fail "with no tag v$version: $got"
in_repo tag "v$version"
got=$(named)
[ "$got" = "hourgate-$version" ] && pass || fail "the commit tagged v$version: $got"
[ -f "$work/build/hourgate-$version.tar.gz" ] && pass || fail "no hourgate-$version.tar.gz"
in_repo commit -q --allow-empty -m "after the release"
in_repo tag "v0.0.1"
got=$(named)
[ "$got" = "hourgate-$version+1.g$(hash)" ] && pass || fail "one commit after v$version: $got"
tarball=$work/build/$got.tar.gz
[ -f "$tarball" ] && pass || { fail "no $tarball"; finish; exit; }
# The same bytes under a maintainer's git configuration of another
# compressor and other line ends.
cp "$tarball" "$work/first.tar.gz"
printf '[tar "tar.gz"]\n\tcommand = gzip -9\n[core]\n\tautocrlf = true\n' >"$work/gitconfig"
again=$(GIT_CONFIG_GLOBAL=$work/gitconfig named)
[ "$again" = "$got" ] && cmp -s "$tarball" "$work/first.tar.gz" && pass ||
  fail "dist gives other bytes under a git configuration of gzip -9 and autocrlf ($again)"
prefixes=$(tar tzf "$tarball" | cut -d/ -f1 | sort -u)
[ "$prefixes" = "$got" ] && pass || fail "the tarball's folder is not $got/: $prefixes"

# Modes as release tarballs carry them, whatever the umask (002 above).
modes=$(tar tvzf "$tarball" | awk '{print $1}' | sort | uniq -c)
odd=$(tar tvzf "$tarball" | awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x)$/ {print $1, $NF}' | head)
[ -z "$odd" ] && pass || fail "entries of other modes than 0644 and 0755: $odd"
grep -q -- '-rwxr-xr-x' <<<"$modes" && pass || fail "no executable entry kept 0755: $modes"

# An unpacked release is no checkout: dist there says so, and makes nothing.
tar xzf "$tarball" -C "$work"
tree=$work/$got
cmake -S "$tree" -B "$tree/build" -DHOURGATE_TESTS=OFF >"$work/release-configure.log" 2>&1 ||
  { fail "the release does not configure:"; tail -n 10 "$work/release-configure.log"; }
if cmake --build "$tree/build" --target dist >"$work/release-dist.log" 2>&1; then
  fail "dist succeeded in an unpacked release"
else
  grep -q 'made from a git checkout' "$work/release-dist.log" && pass ||
    fail "dist in a release does not say that a release is made from a checkout: $(tail -n 5 "$work/release-dist.log")"
fi
[ -z "$(ls "$tree/build"/hourgate-*.tar.gz 2>/dev/null)" ] && pass || fail "dist in a release made a tarball"
finish
