#!/usr/bin/env bash
# The source release stands on its own: `dist` makes hourgate-VERSION.tar.gz
# holding exactly the last commit's files under hourgate-VERSION/, nothing
# built; unpacked in a new folder, with no .git, the README's two commands
# build, run and test it there.
#   dist_test.sh BUILD_DIR SOURCE_DIR VERSION
set -u
build=$1
source=$2
version=$3
source "$source/tests/lib.sh"
if ! command -v git >/dev/null || ! top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null); then
  echo "SKIP: no git history here (a source release itself): nothing to make a release of"
  exit 77
fi
# A release is made from the project's own repository. A source tree
# inside another repository (a release unpacked in someone's checkout), or
# a distribution's packaging repository (its own debian/ at the top, as
# git-buildpackage keeps it), has a HEAD that is not this project's commit.
if [ "$(cd "$top" && pwd -P)" != "$(cd "$source" && pwd -P)" ]; then
  echo "SKIP: the source tree is inside another git repository ($top): its HEAD is no commit of this project's"
  exit 77
fi
if [ -e "$source/debian" ]; then
  echo "SKIP: a distribution's packaging tree (debian/ at the top): its HEAD is the packaging's, not a commit of this project's"
  exit 77
fi
work_folder work

cmake --build "$build" --target dist >/dev/null || { fail "the dist target failed"; finish; exit; }
tarball=$build/hourgate-$version.tar.gz
[ -f "$tarball" ] && pass || { fail "no $tarball"; finish; exit; }
listed=$(tar tzf "$tarball" | grep -v '/$' | sed "s|^hourgate-$version/||" | sort)
committed=$(git -C "$source" ls-files | sort)
[ "$listed" = "$committed" ] && pass || fail "the tarball differs from the commit:
$(diff <(echo "$committed") <(echo "$listed") | head)"
[ -z "$(tar tzf "$tarball" | grep -v "^hourgate-$version/")" ] && pass ||
  fail "entries outside hourgate-$version/"
tar tzf "$tarball" | grep -qE '\.(o|a|deb|rpm)$|/build/|CMakeCache' &&
  fail "the tarball holds build output" || pass

tar xzf "$tarball" -C "$work"
tree=$work/hourgate-$version
[ ! -e "$tree/.git" ] && pass || fail "the release holds .git"
commands=$(sed -n '/^```sh$/,/^```$/p' "$tree/README.md" | sed -n '2,3p')
build_command=$(sed -n 1p <<<"$commands")
test_command=$(sed -n 2p <<<"$commands")
(cd "$tree" && bash -c "$build_command") >"$work/build.log" 2>&1
status=$?
# The run at the end of the first command answers 0 or 1 by the clock.
[ "$status" -le 1 ] && [ -x "$tree/build/hourgate" ] && pass ||
  { fail "the README's first command failed there ($status):"; tail -n 20 "$work/build.log"; }
(cd "$tree" && bash -c "$test_command") >"$work/test.log" 2>&1 && pass ||
  { fail "the README's second command failed there:"; grep -E 'Failed|FAIL' "$work/test.log" | head -n 20; }
grep -E 'tests passed' "$work/test.log"
finish
