#!/usr/bin/env bash
# Installs into a temporary prefix, renders the man page with warnings on,
# builds the .deb and runs the binary unpacked from it.
set -u
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0
failures=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}
runs_inside() {  # the binary answers 1 inside 00:00-23:59 and prints the line
  local out
  out=$("$1" 00:00 23:59 /D)
  [ $? -eq 1 ] && [ "$out" = $'HOURGATE exit code = 1 \r' ]
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check "installs bin/hourgate" test -x "$work/prefix/bin/hourgate"
check "installs the man page" test -f "$work/prefix/share/man/man1/hourgate.1"
check "the installed binary runs" runs_inside "$work/prefix/bin/hourgate"

page=$source/doc/hourgate.1
warnings=$(groff -man -ww -z "$page" 2>&1)
check "groff renders the man page without warnings: $warnings" test -z "$warnings"
if command -v mandoc >/dev/null; then
  lint=$(mandoc -Tlint "$page" 2>&1)
  check "mandoc lint finds nothing: $lint" test -z "$lint"
fi
check "man -l renders the page" bash -c "man -l '$page' 2>/dev/null | grep -q 'EXIT STATUS'"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/hourgate_*.deb 2>/dev/null | head -n 1)
check "cpack makes a .deb" test -n "$deb"
if [ -n "$deb" ]; then
  contents=$(dpkg-deb -c "$deb")
  check "the .deb holds the binary" grep -q './usr/bin/hourgate$' <<<"$contents"
  check "the .deb holds the man page" grep -q './usr/share/man/man1/hourgate.1' <<<"$contents"
  check "package name" test "$(dpkg-deb -f "$deb" Package)" = hourgate
  check "section" test "$(dpkg-deb -f "$deb" Section)" = utils
  check "version from the project" grep -q '^[0-9]\+\.[0-9]\+\.[0-9]\+$' <<<"$(dpkg-deb -f "$deb" Version)"
  check "long description" test "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3
  dpkg -x "$deb" "$work/unpacked"
  check "the unpacked binary runs" runs_inside "$work/unpacked/usr/bin/hourgate"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
