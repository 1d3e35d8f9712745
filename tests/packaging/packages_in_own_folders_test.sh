#!/usr/bin/env bash
# The .deb and the .rpm are made with nothing writable but the build folder
# and TMPDIR (read_only_system.sh): no /var/tmp, no home, no system folder
# is written on the way.
#   packages_in_own_folders_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source=$2
source "$source/tests/lib/common.sh"
for tool in dpkg-deb rpmbuild; do
  command -v "$tool" >/dev/null ||
    { echo "SKIP: $tool is not installed (Debian packages dpkg, rpm): no package to make"; exit 77; }
done
work_folder work
temporary=${TMPDIR:-/tmp}
read_only=("$source/tests/programs/read_only_system.sh" "$build" "$temporary" --)
if ! made=$(bash "${read_only[@]}" true 2>&1); then
  echo "SKIP: no namespace with the system read-only can be made here: $made"
  exit 77
fi
# The folders the command writes in were read-only before it, as a check
# of the namespace itself.
for place in /var/tmp /usr "${HOME:-/root}"; do
  if [ -d "$place" ]; then
    out=$(bash "${read_only[@]}" mktemp -p "$place" 2>&1)
    grep -q 'Read-only file system' <<<"$out" && pass || fail "$place is writable in the namespace: $out"
  fi
done
for generator in DEB RPM; do
  out=$(cd "$build" && bash "${read_only[@]}" cpack -G "$generator" -B "$work/$generator" 2>&1)
  made=$(ls "$work/$generator"/hourgate[-_]*.[dr][ep][bm] 2>/dev/null)
  [ -n "$made" ] && pass || fail "cpack -G $generator made no package with only the build folder and TMPDIR writable:
$(grep -iE 'error|read-only' <<<"$out" | head -n 8)"
done
finish
