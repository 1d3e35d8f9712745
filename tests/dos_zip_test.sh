#!/usr/bin/env bash
# The DOS zip as built by cpack: HOURGATE.COM as built, the manual, the
# licence and the read-me, at the top, 8.3 names in upper case, the texts
# written for DOS users in the form an 80-column screen shows.
#   dos_zip_test.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/zip_text_form.sh"
work_folder work
command -v unzip >/dev/null || { echo "SKIP: unzip is not installed"; exit 77; }
(cd "$build" && cpack -G ZIP >/dev/null) || { fail "cpack -G ZIP failed"; finish; exit; }
zip="$build/hourgate-$version-dos.zip"
[ -f "$zip" ] && pass || fail "no $zip"
unzip -q "$zip" -d "$work" || fail "unzip failed"
names=$(cd "$work" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$names" = "HOURGATE.COM HOURGATE.TXT LICENSE.TXT README.TXT " ] && pass ||
  fail "the zip holds: $names"
for name in $names; do
  [[ $name =~ ^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$ ]] && pass || fail "$name is no 8.3 name"
done
cmp -s "$work/HOURGATE.COM" "$build/HOURGATE.COM" && pass || fail "HOURGATE.COM differs from the build"
for text in HOURGATE.TXT LICENSE.TXT README.TXT; do
  check_zip_text "$work/$text"
done
cmp -s <(tr -d '\r' <"$work/HOURGATE.TXT") "$(dirname "$0")/../packaging/dos/HOURGATE.TXT" && pass ||
  fail "the zip's HOURGATE.TXT is not the DOS manual"
finish
