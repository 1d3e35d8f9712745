#!/usr/bin/env bash
# Ctrl+C during a run under Wine, in Wine's console drawn in a tmux pane:
# break_probe starts hourgate.exe, sends the break at the moments it names,
# and checks after each run that the console's mode and colour are as they
# were. WINEPREFIX is the suite's own.
#   windows_break_test.sh WINE BREAK_PROBE_EXE HOURGATE_EXE
set -u
wine=$1
probe=$2
exe=$3
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: no WINEPREFIX of the suite's own"; exit 1; }
source "$(dirname "$0")/../lib/common.sh"
use_tmux || { echo "SKIP: $why_no_tmux: Wine's console"; exit 77; }
work_folder work
source "$(dirname "$0")/wine.sh"

# The prefix as the pane's shell reads it: quoted, for a build folder that
# holds a space.
printf -v typed_prefix %q "$WINEPREFIX"
# A probe that Wine never started (its message in the report) is started
# again, in a pane of a new name, a few times.
for ((try = 1; try <= wine_tries; ++try)); do
  socket=hourgate-break-$$-$try
  rm -f "$work/report" "$work/code"
  SHELL=/bin/sh tmux -u -L "$socket" -f /dev/null new-session -d -x 80 -y 50 \
    "env -i PATH=/usr/bin:/bin TERM=screen LANG=C.UTF-8 WINEPREFIX=$typed_prefix WINEDEBUG=-all \
     bash --norc --noprofile -c '\"$wine\" \"$probe\" \"$exe\" 4 2> \"$work/report\"; \
     echo \$? > \"$work/code\"; sleep 600'"
  # Four broken runs at each of four moments take a few seconds; a hang
  # shows as no code within two minutes.
  for _ in $(seq 1200); do
    [ -s "$work/code" ] && break
    sleep 0.1
  done
  SHELL=/bin/sh tmux -L "$socket" kill-server 2>/dev/null
  wine_failed "$work/report" || break
  echo "NOTE: the probe did not start (try $try of $wine_tries): $(head -c 300 "$work/report")"
done
cat "$work/report" 2>/dev/null
if [ ! -s "$work/code" ]; then
  echo "FAIL: the probe did not end within two minutes"
  exit 1
fi
[ "$(cat "$work/code")" = 0 ] || { echo "FAIL: the probe answered $(cat "$work/code")"; exit 1; }
echo "passed"
