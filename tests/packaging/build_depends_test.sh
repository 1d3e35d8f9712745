#!/usr/bin/env bash
# The Build-Depends that the packaging notes give are those of the suite's
# debian/, name no build-essential package (a cross build would ask for
# the target's own: "Unmet build dependencies: g++"), and, where dpkg-dev
# is installed with the build dependencies, are met here for the notes'
# cross builds to arm64 and armhf (-Pcross,nocheck).
#   build_depends_test.sh SOURCE_DIR
set -u
source_dir=$1
source "$source_dir/tests/lib/common.sh"
control=$source_dir/tests/packaging/debian/control
notes=$source_dir/doc/PACKAGING.md

# A field's value as one line of comma-separated relations, blanks folded.
one_line() { tr '\n' ' ' | sed 's/^Build-Depends: *//; s/  */ /g; s/ *$//'; }
in_control=$(sed -n '/^Build-Depends:/,/^[A-Z][A-Za-z-]*: /p' "$control" | sed '$d' | one_line)
in_notes=$(sed -n '/^```$/,/^```$/p' "$notes" | sed -n '/^Build-Depends:/,/^```$/p' | sed '$d' | one_line)
[ -n "$in_control" ] && pass || fail "tests/packaging/debian/control has no Build-Depends"
[ "$in_notes" = "$in_control" ] && pass || fail "doc/PACKAGING.md's Build-Depends are not tests/packaging/debian/control's:
notes:   $in_notes
control: $in_control"

# build-essential's own packages, which a Build-Depends leaves out.
for relation in $(tr ',' '\n' <<<"$in_control" | awk '{ print $1 }'); do
  case $relation in
    gcc | g++ | make | dpkg-dev | libc6-dev | libc-dev | build-essential)
      fail "Build-Depends names $relation, which build-essential brings" ;;
    *) pass ;;
  esac
done

if ! command -v dpkg-checkbuilddeps >/dev/null; then
  skip "dpkg-dev is not installed: the cross builds' dependencies cannot be checked"
elif ! met=$(dpkg-checkbuilddeps -Pnocheck "$control" 2>&1); then
  skip "the build dependencies are not installed here: $met"
else
  for arch in arm64 armhf; do
    met=$(dpkg-checkbuilddeps -a "$arch" -Pcross,nocheck "$control" 2>&1) && pass ||
      fail "dpkg-buildpackage -a $arch -Pcross,nocheck would not start: $met"
  done
fi
finish
