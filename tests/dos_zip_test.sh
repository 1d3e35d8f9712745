#!/usr/bin/env bash
# The DOS zip as built by cpack: HOURGATE.COM as built, the manual, the
# licence and the read-me, at the top, 8.3 names in upper case, the texts
# ASCII with CR LF line ends.
#   dos_zip_test.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
  file="$work/$text"
  [ -s "$file" ] || { fail "$text is empty"; continue; }
  # Every LF has its CR, and nothing outside printable ASCII, CR and LF.
  lf=$(tr -cd '\n' <"$file" | wc -c)
  crlf=$(grep -c $'\r$' "$file")
  [ "$lf" -gt 0 ] && [ "$lf" = "$crlf" ] && pass || fail "$text: $crlf CR LF of $lf line ends"
  LC_ALL=C grep -q '[^ -~'$'\r'']' "$file" && fail "$text holds bytes outside ASCII" || pass
done
finish
