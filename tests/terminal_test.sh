#!/usr/bin/env bash
# Runs hourgate in real terminals (tmux panes of 80 and 40 columns) and reads
# the screens back: rows, colours, glyphs, and the shell's colours after.
set -u
program=$1
socket=hourgate-test-$$
panes=0
failures=0
trap 'for n in $(seq "$panes"); do tmux -L "$socket-$n" kill-server 2>/dev/null; done' EXIT

passes=0
pass() { passes=$((passes + 1)); }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

usage=(
  "HOURGATE : Returns a DOS errorlevel for batch processing based on time pairs"
  "           entered."
  ""
  "format = HOURGATE [hh:mm hh:mm] (hh:mm hh:mm etc...) (/D)"
  ""
  "If the current time is between the time pair(s) entered, return errorlevel 1,"
  "else return errorlevel 0.  Up to 8 time pairs may be specified for testing."
  "The /D switch is used for Debugging and will display the errorlevel returned."
  ""
  "Written in C++ by the HOURGATE project, Oct. 1989."
)

# Runs a command line in a fresh pane of the given width; prints the screen
# (-e: with colours) once the shell has printed its marker.
screen_after() {
  local width=$1 line=$2 flags=$3
  panes=$((panes + 1))
  local server=(tmux -L "$socket-$panes" -f /dev/null)
  "${server[@]}" new-session -d -x "$width" -y 50 \
    "env -i PATH=/usr/bin:/bin TERM=screen PS1='$ ' bash --norc --noprofile"
  "${server[@]}" send-keys "clear; $line; echo DONE-MARK" Enter
  for _ in $(seq 200); do
    "${server[@]}" capture-pane -p | grep -q '^DONE-MARK' && break
    sleep 0.05
  done
  "${server[@]}" capture-pane -p $flags
  "${server[@]}" kill-server
}

# The rows a text takes at a width: cut into pieces of the width, trailing
# blanks dropped as capture-pane drops them.
rows_of() {
  local width=$1 text=$2
  if [ -z "$text" ]; then echo; return; fi
  while [ -n "$text" ]; do
    echo "${text:0:$width}" | sed 's/ *$//'
    text=${text:$width}
  done
}

for width in 80 40; do
  expected=$( {
    echo "ERROR!!!  No times were entered..."
    echo
    for line in "${usage[@]}"; do rows_of "$width" "$line"; done
    echo DONE-MARK
  } )
  actual=$(screen_after "$width" "$program" "" | sed -n '/ERROR!!!/,/^DONE-MARK/p')
  [ "$actual" = "$expected" ] && pass || fail "rows at $width columns:
$(diff <(echo "$expected") <(echo "$actual"))"

  coloured=$(screen_after "$width" "$program" -e)
  first=$(grep -n 'ERROR!!!' <<<"$coloured")
  grep -q $'\e\\[97m\e\\[40mERROR!!!  ' <<<"$coloured" && pass ||
    fail "$width columns: error line not in bright white on black: $first"
  marker=$(grep 'DONE-MARK$' <<<"$coloured" | tail -n 1)
  [ "$marker" = $'\e[39m\e[49mDONE-MARK' ] ||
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

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
