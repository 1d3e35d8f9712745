#!/usr/bin/env bash
# The Windows exe and zip as built, without running them: the PE format of
# the target, imports of system DLLs only, no debug sections, no link time
# stamp, no code that throws exceptions linked in, the version resource and
# the manifest, the same bytes from a second build in another folder, and
# the zip with everything at its top, its texts written for Windows users
# in the form their console shows, the licence texts of what the link map
# says the exe holds, and the same bytes again from the second build,
# packed at another time in another zone.
#   windows_exe_test.sh OBJDUMP EXE BUILD_DIR SOURCE_DIR VERSION POINTER_SIZE TOOLCHAIN
set -u
objdump=$1
exe=$2
build=$3
source=$4
version=$5
pointer_size=$6
toolchain=$7
source "$source/tests/lib/common.sh"
source "$source/tests/packaging/zip_text_form_test.sh"
source "$source/tests/lib/linked_licenses.sh"
work_folder work

headers=$("$objdump" -p "$exe")
if [ "$pointer_size" = 8 ]; then format=pei-x86-64; magic=PE32+; else format=pei-i386; magic=PE32; fi
"$objdump" -f "$exe" | grep -q "file format $format" && pass || fail "not $format"
grep -q "Magic.*($magic)" <<<"$headers" && pass || fail "not $magic"
dlls=$(grep 'DLL Name:' <<<"$headers" | awk '{print tolower($3)}' | sort -u | tr '\n' ' ')
[ "$dlls" = "kernel32.dll msvcrt.dll " ] && pass || fail "imports: $dlls"
if "$objdump" -h "$exe" | grep -q '\.debug'; then fail "debug sections in a release"; else pass; fi
# The header agrees with the manifest: Windows 6.0 (Vista) and later.
for field in MajorOSystemVersion MajorSubsystemVersion; do
  grep -qE "^$field[[:space:]]+6$" <<<"$headers" && pass ||
    fail "$field is $(grep -E "^$field" <<<"$headers" | awk '{print $2}'), not 6"
done
for field in MinorOSystemVersion MinorSubsystemVersion; do
  grep -qE "^$field[[:space:]]+0$" <<<"$headers" && pass || fail "$field is not 0"
done
grep -q 'Time/Date.*1970' <<<"$headers" && pass || fail "a link time stamp: $(grep Time/Date <<<"$headers")"

# The version resource's strings are UTF-16; the manifest is plain text.
resource=$(strings -el "$exe")
for pair in "ProductName:hourgate" "FileVersion:$version" "ProductVersion:$version" \
    "FileDescription:tell by the return code whether now is inside a time window" \
    "LegalCopyright:Copyright (c) 2026 the HOURGATE project, MIT licence; with code of libgcc and mingw-w64 under their own licences, named in README.TXT" \
    "OriginalFilename:hourgate.exe"; do
  grep -A1 -x "${pair%%:*}" <<<"$resource" | tail -n 1 | grep -qxF "${pair#*:}" && pass ||
    fail "version resource: ${pair%%:*} is not '${pair#*:}'"
done
manifest=$(strings "$exe" | sed -n '/<assembly/,/<\/assembly>/p')
grep -q 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' <<<"$manifest" && pass ||
  fail "no manifest naming Windows 10 and 11"
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" && pass ||
  fail "the manifest asks for no execution level"
# As numbers: VERSION and the commits since its release, 0 for the release.
commits=0
[[ $version =~ \+([0-9]+)\.g ]] && commits=${BASH_REMATCH[1]}
grep -q "assemblyIdentity type=\"win32\" name=\"hourgate\" version=\"${version%%+*}.$commits\"" <<<"$manifest" &&
  pass || fail "the manifest's version is not ${version%%+*}.$commits: $(grep -o 'assemblyIdentity[^/]*' <<<"$manifest")"
numbers="${version%%+*}.$commits"
numbers=${numbers//./, }
windres=${objdump%objdump}windres
if [ -x "$windres" ]; then
  fixed=$("$windres" -i "$exe" -O rc 2>&1 | grep -E '^ *(FILE|PRODUCT)VERSION ' | sed 's/^ *//')
  [ "$fixed" = "FILEVERSION $numbers"$'\n'"PRODUCTVERSION $numbers" ] && pass ||
    fail "the version resource's numbers are not $numbers: $fixed"
else
  skip "no $windres to read the version resource's numbers"
fi

# Reproducible: a second build of the same sources, elsewhere.
cmake -S "$source" -B "$work/again" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DHOURGATE_TESTS=OFF >/dev/null &&
  cmake --build "$work/again" --target hourgate -j4 >/dev/null &&
  cmp -s "$exe" "$work/again/hourgate.exe" && pass ||
  fail "a second build gives other bytes"

# No exception is thrown or unwound on the run's path, so the link takes
# in none of the C++ library's throwing code (a checked call such as
# substr or at() brings it, and 30-odd members with it) nor the unwinder.
thrown=$(exception_code_of_map "$build/hourgate.map") && [ -z "$thrown" ] && pass ||
  fail "the link map shows code that throws or unwinds exceptions:"$'\n'"$thrown"

# The licences the exe's code asks for, as its link map shows it.
licenses=$(licenses_of_map "$build/hourgate.map") ||
  fail "the link map names code of no known licence: $(grep '^unknown' <<<"$licenses")"
licenses=$(grep -v '^unknown' <<<"$licenses")
grep -qx GPL-3 <<<"$licenses" && grep -qx ZPL-2.1 <<<"$licenses" && pass ||
  fail "the link map shows no compiler run-time or mingw-w64 code: $(tr '\n' ' ' <<<"$licenses")"

# The zip: everything at the top, for unzipping next to batch files, and
# the licence texts in licenses/.
(cd "$build" && TZ=UTC0 cpack -G ZIP -B "$work/zip" >/dev/null)
if [ "$pointer_size" = 8 ]; then bits=win64; else bits=win32; fi
zip=$work/zip/hourgate-$version-$bits.zip
if [ -f "$zip" ]; then
  listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  expected=$( (printf '%s\n' LICENSE.TXT README.TXT hourgate.exe hourgate.txt
               sed 's|.*|licenses/&.txt|' <<<"$licenses") | sort | tr '\n' ' ')
  [ "$listed" = "$expected" ] && pass ||
    fail "the zip holds: $listed; what the exe links asks for: $expected"
  unzip -q "$zip" -d "$work/unzipped"
  # Every text in the form the Windows user reads it in.
  for text in LICENSE.TXT README.TXT hourgate.txt; do
    check_zip_text "$work/unzipped/$text"
  done
  # Each licence text as the tree has it, with CR LF line ends, and named
  # in README.TXT.
  for text in $licenses; do
    shipped=$work/unzipped/licenses/$text.txt
    [ "$(tr -cd '\n' <"$shipped" | wc -c)" = "$(grep -c $'\r$' "$shipped")" ] &&
      cmp -s <(tr -d '\r' <"$shipped") "$source/packaging/licenses/$text" && pass ||
      fail "licenses/$text.txt is not the tree's packaging/licenses/$text with CR LF line ends"
    grep -qF "licenses\\$text.txt" "$work/unzipped/README.TXT" && pass ||
      fail "README.TXT does not name licenses\\$text.txt"
  done
  cmp -s "$exe" "$work/unzipped/hourgate.exe" && pass || fail "the zip's exe is not the built one"
  # The manual as the tree has it, naming this zip and the Windows its
  # exe runs on, and never the other zip.
  if [ "$bits" = win64 ]; then other=win32 runs_on="64-bit Windows"
  else other=win64 runs_on="32-bit and 64-bit Windows"; fi
  cmp -s <(tr -d '\r' <"$work/unzipped/hourgate.txt") \
      <(sed "s/@HOURGATE_ZIP_SYSTEM@/$bits/; s/@HOURGATE_ZIP_WINDOWS@/$runs_on/" \
        "$source/packaging/windows/HOURGATE.TXT") && pass ||
    fail "the zip's hourgate.txt is not the Windows manual for $bits"
  grep -qF "hourgate-VERSION-$bits.zip" "$work/unzipped/hourgate.txt" &&
    ! grep -qiE "$other|@HOURGATE" "$work/unzipped/hourgate.txt" "$work/unzipped/README.TXT" && pass ||
    fail "the $bits zip's texts do not name it, or name the $other zip: $(grep -niE "$other|@HOURGATE" "$work/unzipped/hourgate.txt" "$work/unzipped/README.TXT")"
  check_zip_times "$zip" "$source"
  # The second build's zip, its files made a day later, packed in a zone
  # 5:45 east of UTC: the same bytes.
  (cmake --build "$work/again" -j4 >/dev/null &&
   touch -d '+1 day' "$work/again"/hourgate.exe "$work/again"/*.TXT "$work/again"/hourgate.txt \
     "$work/again"/licenses/*.txt &&
   cd "$work/again" && TZ=NPT-5:45 cpack -G ZIP -B "$work/zip-again" >/dev/null) ||
    fail "no zip from the second build"
  cmp -s "$zip" "$work/zip-again/$(basename "$zip")" && pass ||
    fail "the zip differs when packed again at another time in another zone: $(zipinfo -T "$work/zip-again/$(basename "$zip")" | head -n 4)"
else
  fail "cpack -G ZIP made no $(basename "$zip"): $(ls "$work/zip")"
fi
finish
