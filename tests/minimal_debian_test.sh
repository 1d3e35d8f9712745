#!/usr/bin/env bash
# The README's package line and its two commands on a minimal Debian, as a
# bare container gives it: a bookworm root of the required packages only
# (mmdebstrap's minbase, made from the package mirror), in which the
# README's package line runs exactly as printed, then its two commands in
# a clone of this tree (its .git kept, git itself not installed), with
# nothing else installed: a package the commands need and the line does
# not name fails here. The build's run of hourgate must end 0 whatever the
# time of day. Slow (a mirror, a whole build and the suite), so CI runs it
# as a part of its own; needs root and mmdebstrap.
#   minimal_debian_test.sh SOURCE_DIR
set -u
source_dir=$(cd "${1:-.}" && pwd)
source "$source_dir/tests/lib/common.sh"
source "$source_dir/tests/lib/doc_blocks.sh"

packages=$(setup_block "$source_dir/README.md" packages)
commands=$(setup_commands "$source_dir/README.md")
[ "$(wc -l <<<"$packages")" = 1 ] && [ -n "$packages" ] && pass ||
  { fail "the README has no marked package line: '$packages'"; finish; exit; }
[ "$(wc -l <<<"$commands")" = 2 ] && pass ||
  { fail "the README has no marked block of two commands: '$commands'"; finish; exit; }
command -v mmdebstrap >/dev/null || { skip "mmdebstrap is not installed (Debian package mmdebstrap)"; finish; exit; }
[ "$(id -u)" = 0 ] || { skip "a root of its own needs root (mmdebstrap's root mode)"; finish; exit; }
command -v git >/dev/null || { skip "git is not installed: no clone to copy in"; finish; exit; }
work_folder work

git clone -q "$source_dir" "$work/hourgate" || { fail "no clone of $source_dir"; finish; exit; }
# What runs inside: the package line, then each command in the clone, each
# command's code written where the test can read it.
cat > "$work/inside.sh" <<EOF
cd /root/hourgate
mkdir /root/out
export DEBIAN_FRONTEND=noninteractive
sh -c '$packages' > /root/out/packages.log 2>&1; echo \$? > /root/out/packages.status
[ "\$(cat /root/out/packages.status)" = 0 ] || exit 0
sh -c '$(sed -n 1p <<<"$commands")' > /root/out/build.log 2>&1; echo \$? > /root/out/build.status
[ -x build/hourgate ] || exit 0
sh -c '$(sed -n 2p <<<"$commands")' > /root/out/test.log 2>&1; echo \$? > /root/out/test.status
cp build/Testing/Temporary/LastTest.log /root/out/
EOF
grep -q "'.*'.*'" <<<"$packages$commands" && fail "the README's commands hold a quote, which the run inside cannot take"
mkdir -p "$work/out"
start=$SECONDS
mmdebstrap --variant=minbase --quiet \
  --aptopt='Acquire::Check-Valid-Until "false"' \
  --customize-hook="copy-in '$work/hourgate' '$work/inside.sh' /root" \
  --customize-hook='chroot "$1" sh /root/inside.sh' \
  --customize-hook="sync-out /root/out '$work/out'" \
  bookworm /dev/null >"$work/mmdebstrap.log" 2>&1
status=$?
echo "the minimal root, its packages, the build and the suite took $(( SECONDS - start )) s"
[ "$status" = 0 ] && pass || { fail "mmdebstrap ended with $status:"; tail -n 20 "$work/mmdebstrap.log"; }

out=$work/out
# read_status NAME: the code of that step, or "none" when it never ran.
read_status() { cat "$out/$1.status" 2>/dev/null || echo none; }
[ "$(read_status packages)" = 0 ] && pass ||
  { fail "the README's package line failed ($(read_status packages)): $packages"; tail -n 20 "$out/packages.log"; }
[ "$(read_status build)" = 0 ] && pass ||
  { fail "the README's first command ended with $(read_status build) (it must end 0 at any time of day):"
    tail -n 20 "$out/build.log" 2>/dev/null; }
verdict=$(grep -x 'HOURGATE exit code = [01] .' "$out/build.log" 2>/dev/null)
[ -n "$verdict" ] && pass || fail "the README's first command did not show the verdict"
echo "the build's run of hourgate at $(date -u +%H:%M) UTC: $verdict"
[ "$(read_status test)" = 0 ] && pass ||
  { fail "the README's second command ended with $(read_status test):"
    grep -E 'Failed|FAIL|\*\*\*' "$out/test.log" 2>/dev/null | head -n 40; }
grep -E 'tests passed|tests failed' "$out/test.log" 2>/dev/null
# The skipped tests, each with its reason as the README says to find it
# (its SKIP line in LastTest.log): a skip there is a tool that the suite
# wants and the minimal root lacks, which is no failure; a skip that says
# no reason is.
skipped=$(sed -n 's/^ *[0-9]* - \(.*\) (Skipped)$/\1/p' "$out/test.log" 2>/dev/null)
reasons=$(awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3 }
  /^SKIP/ && name != "" { print name ": " $0; name = "" }
' "$out/LastTest.log" 2>/dev/null)
echo "skipped, with the reasons LastTest.log gives:"
echo "$reasons"
for name in $skipped; do
  grep -q "^$name: SKIP" <<<"$reasons" && pass || fail "$name was skipped without a SKIP line in LastTest.log"
done
finish
