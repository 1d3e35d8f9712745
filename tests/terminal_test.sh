#!/usr/bin/env bash
# Runs hourgate in real terminals (tmux panes of 80 and 40 columns) and reads
# the screens back: rows, colours, glyphs, and the shell's colours after.
set -u
# As the pane's shell reads it: quoted, for a path that holds a space.
printf -v program %q "$1"
source "$(dirname "$0")/lib/common.sh"
use_tmux || { echo "SKIP: $why_no_tmux"; exit 77; }

for width in 80 40; do
  expected=$( { no_times_rows "$width"; echo DONE-MARK; } )
  actual=$(screen_after "$width" "$program" "" | sed -n '/ERROR!!!/,/^DONE-MARK/p')
  [ "$actual" = "$expected" ] && pass || fail "rows at $width columns:
$(diff <(echo "$expected") <(echo "$actual"))"

  coloured=$(screen_after "$width" "$program" -e)
  first=$(grep -n 'ERROR!!!' <<<"$coloured")
  grep -q $'\e\\[97m\e\\[40mERROR!!!  ' <<<"$coloured" && pass ||
    fail "$width columns: error line not in bright white on black: $first"
  marker=$(grep 'DONE-MARK$' <<<"$coloured" | tail -n 1)
  [ "$marker" = $'\e[39m\e[49mDONE-MARK' ] && pass ||
    fail "$width columns: the shell's output after the run is not in its own colours: $(cat -v <<<"$marker")"
  # Between the error line and the shell's output no colour changes.
  changes=$(sed -n '/ERROR!!!/,/DONE-MARK$/p' <<<"$coloured" | grep -o $'\e\\[[0-9;]*m' | sort -u | tr -d $'\e' | tr '\n' ' ')
  [ "$changes" = "[39m [40m [49m [97m " ] && pass || fail "$width columns: colour changes: $changes"
done

# A token holding an escape byte shows as a glyph and recolours nothing.
coloured=$(screen_after 80 "$program 08:00 \$'\\e[31mRED'" -e)
grep -q 'Invalid time range entered = 08:00 ←\[31MRED' <<<"$coloured" && pass ||
  fail "escape byte not shown as a glyph: $(grep Invalid <<<"$coloured" | cat -v)"
if grep -q $'\e\\[31m' <<<"$coloured"; then fail "the token recoloured the screen"; else pass; fi

finish
