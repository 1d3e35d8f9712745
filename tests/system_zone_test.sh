#!/usr/bin/env bash
# The system's zone in a root of its own, as a container has it: UTC where
# there is no /etc/localtime at all, or where it links to a zone that is
# UTC by itself and not there (a system without zone files); a link to any
# other zone that is not there (no tzdata, a mistyped name) is the error
# form, with TZ unset and with TZ naming /etc/localtime however written.
#   system_zone_test.sh HOURGATE (a static binary: the root holds nothing else)
set -u
source "$(dirname "$0")/lib/common.sh"
hourgate=$1
if [ -n "${HOURGATE_SKIP:-}" ]; then
  skip "$HOURGATE_SKIP"
  finish
fi
work_folder work
root="$work/root with spaces"
mkdir -p "$root/etc"
cp "$hourgate" "$root/hourgate"
# A root of its own: as root plainly, else in a user namespace of one's own.
enter=()
for way in "unshare --root" "unshare --map-root-user --root"; do
  if $way="$root" /hourgate >/dev/null 2>&1; then
    read -ra enter <<<"$way"
    break
  fi
done
if [ "${#enter[@]}" -eq 0 ]; then
  skip "no root of its own can be entered here (unshare --root, also with --map-root-user)"
  finish
fi
error='ERROR!!!  The time of day could not be read...'
# The answer with TZ unset and each name of the file: UTC (a verdict; the
# root has no zone file to give any other time) or the error form.
expect() {
  local what=$1 want=$2 tz out
  for tz in unset :/etc/localtime /etc/localtime :/etc//localtime :/etc/./localtime; do
    if [ "$tz" = unset ]; then
      out=$(env -i "${enter[@]}=$root" /hourgate 00:00 23:59 /D 2>&1 | tr -d '\r')
    else
      out=$(env -i TZ="$tz" "${enter[@]}=$root" /hourgate 00:00 23:59 /D 2>&1 | tr -d '\r')
    fi
    case $want in
      utc) grep -qxE 'HOURGATE exit code = [01] ' <<<"$out" ;;
      error) [ "$(head -n 1 <<<"$out")" = "$error" ] ;;
    esac && pass || fail "$what, TZ $tz: not $want: $(head -n 1 <<<"$out")"
  done
}
expect "no /etc/localtime" utc
ln -s /usr/share/zoneinfo/Etc/UTC "$root/etc/localtime"
expect "a link to Etc/UTC, not there" utc
ln -sfn ../usr/share/zoneinfo/UTC "$root/etc/localtime"
expect "a relative link to UTC, not there" utc
ln -sfn /usr/share/zoneinfo/Europe/Berlin "$root/etc/localtime"
expect "a link to Europe/Berlin, not there" error
ln -sfn /usr/share/zoneinfo/Europe/Berln "$root/etc/localtime"
expect "a link to a mistyped zone" error
ln -sfn /etc/zone "$root/etc/localtime"
ln -s /usr/share/zoneinfo/America/New_York "$root/etc/zone"
expect "a link to a link to a zone not there" error
finish
