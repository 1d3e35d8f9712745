#!/usr/bin/env bash
# The DOS zip as built by cpack: HOURGATE.COM as built, the manual, the
# licence and the read-me, at the top, 8.3 names in upper case, the texts
# written for DOS users in the form an 80-column screen shows; no other
# licence, as the link map shows no code but hourgate's own; every entry
# at the one time of the packages in UTC, and the same bytes from a second
# build, packed at another time in another zone.
#   dos_zip_test.sh BUILD_DIR VERSION SOURCE_DIR TOOLCHAIN
set -u
build=$1
version=$2
source_dir=$3
toolchain=$4
source "$(dirname "$0")/../lib/common.sh"
source "$(dirname "$0")/../packaging/zip_text_form_test.sh"
source "$(dirname "$0")/../lib/linked_licenses.sh"
work_folder work
command -v unzip >/dev/null || { echo "SKIP: unzip is not installed"; exit 77; }
licenses=$(licenses_of_map "$build/HOURGATE.map") && [ -z "$licenses" ] && pass ||
  fail "the link map shows code of other licences than hourgate's: $(tr '\n' ' ' <<<"$licenses")"
grep -q 'libhourgate_dos_core.a(' "$build/HOURGATE.map" && pass ||
  fail "the link map names none of hourgate's own code"
(cd "$build" && TZ=UTC0 cpack -G ZIP >/dev/null) || { fail "cpack -G ZIP failed"; finish; exit; }
zip="$build/hourgate-$version-dos.zip"
[ -f "$zip" ] && pass || fail "no $zip"
unzip -q "$zip" -d "$work/unzipped" || fail "unzip failed"
names=$(cd "$work/unzipped" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$names" = "HOURGATE.COM HOURGATE.TXT LICENSE.TXT README.TXT " ] && pass ||
  fail "the zip holds: $names"
for name in $names; do
  [[ $name =~ ^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$ ]] && pass || fail "$name is no 8.3 name"
done
cmp -s "$work/unzipped/HOURGATE.COM" "$build/HOURGATE.COM" && pass || fail "HOURGATE.COM differs from the build"
for text in HOURGATE.TXT LICENSE.TXT README.TXT; do
  check_zip_text "$work/unzipped/$text"
done
cmp -s <(tr -d '\r' <"$work/unzipped/HOURGATE.TXT") "$source_dir/packaging/dos/HOURGATE.TXT" && pass ||
  fail "the zip's HOURGATE.TXT is not the DOS manual"

check_zip_times "$zip" "$source_dir"
# A second build in a folder of its own, its files made a day later, packed
# in a zone 5:45 east of UTC: the same bytes.
again=$work/again
(cmake -S "$source_dir" -B "$again" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DHOURGATE_TESTS=OFF &&
 cmake --build "$again" -j4 &&
 touch -d '+1 day' "$again"/HOURGATE.COM "$again"/*.TXT &&
 cd "$again" && TZ=NPT-5:45 cpack -G ZIP) >"$work/again.log" 2>&1 ||
  { fail "no zip from a second build:"; tail -n 10 "$work/again.log"; }
cmp -s "$zip" "$again/$(basename "$zip")" && pass ||
  fail "the zip differs when built again at another time in another zone: $(zipinfo -T "$again/$(basename "$zip")" 2>&1 | head -n 4)"
finish
