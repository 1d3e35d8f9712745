#!/usr/bin/env bash
# The Windows build under Wine: return codes and the exact bytes written to
# a redirected file, the clock fixed through TZ,
# batch files run by cmd.exe that branch on the return code and start the
# program the usual ways, and Wine's console drawn in a terminal: rows,
# colours, code pages, and rows read back from the console itself by
# ROWS_PROBE (tests/windows/console_rows_probe.cc). WINEPREFIX is the suite's own.
#   windows_test.sh WINE EXE TESTS_DIR ROWS_PROBE
set -u
wine=$1
exe=$2
tests=$3
rows_probe=$4
batch=$tests/windows/windows_branch.bat
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: no WINEPREFIX of the suite's own"; exit 1; }
export WINEDEBUG=-all
source "$(dirname "$0")/../lib/common.sh"
source "$(dirname "$0")/wine.sh"
work_folder work

error_output() { printf 'ERROR!!!  %s\r\n\r\n\a' "$1"; printf '%s\r\n' "${usage[@]}"; }

# expect CODE EXPECTED-OUTPUT-FILE ARGS... (run at 12:30:10 local time)
expect() {
  local code=$1 expected=$2
  shift 2
  if ! run_wine "$work/out" "$work/err" env TZ="$(tz_at 12 30 10)" "$wine" "$exe" "$@"; then
    fail "hourgate $*: Wine did not start it: $(wine_said "$work/err")"
  elif [ "$wine_rc" = "$code" ] && cmp -s "$expected" "$work/out" && [ ! -s "$work/err" ]; then
    pass
  else
    fail "hourgate $* gave $wine_rc (expected $code); $(wine_said "$work/err")"
    diff <(od -c "$expected") <(od -c "$work/out") | head -n 10
  fi
}

: > "$work/silent"
printf 'HOURGATE exit code = 1 \r\n' > "$work/debug1"
printf 'HOURGATE exit code = 0 \r\n' > "$work/debug0"

# Every tail of the table the other platforms' tests read.
set -f  # the tails' words are never file patterns
table=$(dirname "$0")/../data/tail_table.txt
while IFS=$'\t' read -r code kind tail; do
  [[ -z $code || $code == \#* ]] && continue
  case $kind in
    -) expected=$work/silent ;;
    D0|D1) expected=$work/debug${kind#D} ;;
    E:*) expected=$work/error; error_output "${kind#E:}" > "$expected" ;;
  esac
  # shellcheck disable=SC2086
  expect "$code" "$expected" $tail
done < "$table"
set +f

# A real batch file, run by Wine's cmd.exe. Its command lines reach the
# tokenizer as typed: a quote is a token character, so "08:00" is seven
# characters and no time, and the tab stays a separator.
error_output 'Invalid time range entered = "08:00" 17:00' > "$work/quoted"
cp "$exe" "$work/hourgate.exe"
cp "$batch" "$work/branch.bat"
for moment in "12 30 inside/level 0/error gave 0" "13 30 inside/level 1/error gave 0" \
              "18 00 outside/level 0/error gave 0"; do
  set -- $moment
  expected=$(tr '/' '\n' <<<"${moment#* * }")
  run_wine "$work/batch.out" "$work/err" env -C "$work" TZ="$(tz_at "$1" "$2" 0)" "$wine" cmd /c branch.bat ||
    { fail "batch file at $1:$2: Wine did not start it: $(wine_said "$work/err")"; continue; }
  got=$(tr -d '\r' < "$work/batch.out")
  [ "$got" = "$expected" ] && cmp -s "$work/quoted.txt" "$work/quoted" && pass ||
    fail "batch file at $1:$2 printed: $got; $(wine_said "$work/err")"
done

# The program name as batch files write it: a quoted folder, a quoted path,
# a folder with a blank in its name, CALL.
mkdir -p "$work/batch dir" "$WINEPREFIX/drive_c/Program Files/HG"
cp "$exe" "$work/batch dir/hourgate.exe"
cp "$exe" "$WINEPREFIX/drive_c/Program Files/HG/hourgate.exe"
cp "$tests/windows/windows_program_name.bat" "$work/batch dir/idioms.bat"
run_wine "$work/idioms.out" "$work/err" env -C "$work/batch dir" "$wine" cmd /c idioms.bat
got=$(tr -d '\r' < "$work/idioms.out")
expected=$'quoted folder 1\nquoted path 1\nprogram files 1\ncall 1'
[ "$got" = "$expected" ] && pass || fail "program names in a batch file: $got; $(wine_said "$work/err")"

# On a console (Wine's, drawn in a tmux pane): rows wrapped by the program
# alone, the console's own colours, glyphs for control bytes, and the
# colour put back for the shell.
if use_tmux; then
  # The pane's shell and cmd.exe read the program's path as words: a copy
  # in this test's folder keeps a build folder whose path holds a space
  # out of their command lines.
  mkdir -p "$work/console"
  cp "$exe" "$work/console/hourgate.exe"
  exe=$work/console/hourgate.exe
  # A console check's failure says what the last pane's Wine run ended
  # with and wrote to standard error.
  console_fail() { fail "$*
(the pane's $(pane_said))"; }
  expected=$( { no_times_rows 40; echo DONE-MARK; } )
  screen=$(wine_screen_after 40 "$wine $exe" "")
  actual=$(sed -n '/ERROR!!!/,/^DONE-MARK/p' <<<"$screen")
  [ "$actual" = "$expected" ] && pass || console_fail "console rows at 40 columns:
$(diff <(echo "$expected") <(echo "$actual"))
The screen:
$screen"
  coloured=$(wine_screen_after 80 "$wine $exe 08:00 \$'\\x01\\e[31m'" -e)
  grep -q $'\e\\[97mERROR!!!  Invalid time range entered = 08:00 ☺←\\[31M' <<<"$coloured" &&
    pass || console_fail "console error line: $(grep ERROR <<<"$coloured" | cat -v)"
  if grep -q $'\e\\[31m' <<<"$coloured"; then console_fail "the token recoloured the console"; else pass; fi
  # NO_COLOR: the console's own colour throughout.
  plain=$(wine_screen_after 80 "NO_COLOR=1 $wine $exe 08:00" -e)
  grep -q 'ERROR!!!  An odd number' <<<"$plain" && ! grep -q $'\e\\[97m' <<<"$plain" && pass ||
    console_fail "NO_COLOR still coloured the console: $(grep ERROR <<<"$plain" | cat -v)"
  # The mark follows Wine's console's end, which sends the reset; the
  # pane may still be catching up: wait for it.
  coloured=$(wine_screen_after 80 "$wine $exe 08:00" -e $'^\e\\[39mDONE-MARK')
  grep -q $'^\e\\[39mDONE-MARK' <<<"$coloured" && pass ||
    console_fail "the shell's output after the run is not in its own colours"

  # Redirected output is laid out for 80 columns, whatever the console is.
  wine_screen_after 40 "$wine $exe 8:00 17:00 > $work/w.txt" "" >/dev/null
  head -n 1 "$work/w.txt" | grep -q $'^ERROR!!!  Invalid time range entered = 8:00 17:00\r$' &&
    pass || console_fail "redirected from a 40-column console: $(head -n 2 "$work/w.txt" | cat -A)"

  for locale in ru_RU de_DE; do
    locale -a | grep -qix "$locale.utf-\?8" ||
      fail "locale $locale.UTF-8 is missing (localedef -i $locale -f UTF-8 $locale.UTF-8)"
  done
  # Code pages: the tail read in the console's input code page, drawn in
  # its output code page; a redirected file holds the bytes as read.
  check_echo() {  # check_echo WHAT LANG COMMAND-PREFIX TEXT
    local screen shown
    screen=$(SCREEN_LANG=$2 wine_screen_after 80 "$3$exe 08:00 $4$5" "")
    shown=$(grep -a 'ERROR!!!' <<<"$screen")
    [ "$shown" = "ERROR!!!  Invalid time range entered = 08:00 $4" ] && pass ||
      console_fail "$1: $shown
$screen"
  }
  check_echo "OEM 866 (ru_RU)" ru_RU.UTF-8 "$wine " "Дата" ""
  check_echo "OEM 850 (de_DE)" de_DE.UTF-8 "$wine " "ØÀß" ""
  check_echo "chcp 850 on a 437 system" C.UTF-8 "$wine cmd /c 'chcp 850 >nul & " "ø" "'"
  check_echo "chcp 65001" C.UTF-8 "$wine cmd /c 'chcp 65001 >nul & " "ø" "'"
  # Multibyte code pages: the layout counts the console's cells, a
  # character of two bytes or more is one, one or two cells wide, and none
  # is ever split across rows. Letters inside a double-byte character stay
  # as typed.
  check_rows() {  # check_rows WHAT CODE-PAGE TAIL EXPECTED-ROWS
    local shown
    shown=$(wine_screen_after 80 "$wine cmd /c 'chcp $2 >nul & $exe $3'" "" |
      sed -n '/^ERROR!!!/,/^$/p' | sed '/^$/d')
    [ "$shown" = "$4" ] && pass || console_fail "$1:
$(diff <(echo "$4") <(echo "$shown"))"
  }
  acutes=$(printf 'é%.0s' $(seq 23))
  check_rows "chcp 65001, 23 two-byte characters fit the row" 65001 "08:00 $acutes" \
    "ERROR!!!  Invalid time range entered = 08:00 $acutes"
  middles=$(printf '中%.0s' $(seq 25))
  check_rows "chcp 936, wide characters wrap whole" 936 "08:00 ab$middles" \
    "ERROR!!!
Invalid time range entered = 08:00 AB$(printf '中%.0s' $(seq 21))
中中中中"
  check_rows "chcp 65001, wide characters wrap whole" 65001 "08:00 ab$middles" \
    "ERROR!!!
Invalid time range entered = 08:00 AB$(printf '中%.0s' $(seq 21))
中中中中"
  check_rows "chcp 932, the halves of double-byte characters" 932 "08:00 テスト" \
    "ERROR!!!  Invalid time range entered = 08:00 テスト"
  # A second half of 40h is one: the character wraps whole at the right
  # edge, never split from its lead byte.
  check_rows "chcp 932, a character whose second half is 40h wraps whole" 932 \
    "08:00 ab$(printf 'ァ%.0s' $(seq 22))" "ERROR!!!
Invalid time range entered = 08:00 AB$(printf 'ァ%.0s' $(seq 21))
ァ"
  # A run that starts mid-row (cmd's SET /P leaves the cursor behind its
  # text) lays out from the console's true cursor: the fit rule counts the
  # row's room from there.
  for case in "65 ERROR!!!|An odd number of times were entered..." \
              "71 |ERROR!!!  An odd number of times were entered..."; do
    before=$(printf 'x%.0s' $(seq "${case%% *}"))
    rest=${case#* }
    expected="$before${rest%%|*}
${rest#*|}"
    shown=$(wine_screen_after 80 "$wine cmd /c '<nul set /p =$before& $exe 08:00'" "" |
      sed -n '/^x/,/^$/p' | sed '/^$/d')
    [ "$shown" = "$expected" ] && pass || console_fail "a run from column $(( ${case%% *} + 1 )):
$(diff <(echo "$expected") <(echo "$shown"))"
  done
  # UTF-8 as the console itself holds it, read back cell by cell: two cells
  # for every character above U+FFFF and for Unicode's wide ones, a cell of
  # its own for a combining mark, which stays on its letter's row. Not a
  # byte of the message is lost or overwritten.
  repeat() { local i out=; for ((i = 0; i < $1; ++i)); do out+=$2; done; printf %s "$out"; }
  # The probe runs in a pane of its own and is waited for by its code, up
  # to a minute, so a busy machine only makes the check slower.
  # Each pane gets a tmux server of a new name: a new server on the name of
  # one just ended may meet it still going away (seen under load) and exit.
  cells_runs=0
  check_cells() {  # check_cells WIDTH TAIL EXPECTED-ROWS
    local socket=hourgate-cells-$$-$((++cells_runs)) shown
    rm -f "$work/rows" "$work/rows.code"
    # shellcheck disable=SC2086  # the tail's words
    printf '%q ' "$wine" "$rows_probe" 65001 "$exe" $2 > "$work/cells.sh"
    printf '2> %q; echo $? > %q\n' "$work/rows" "$work/rows.code" >> "$work/cells.sh"
    local try typed_prefix typed_cells
    # As the pane's shell reads them: quoted, for a folder that holds a space.
    printf -v typed_prefix %q "$WINEPREFIX"
    printf -v typed_cells %q "$work/cells.sh"
    for ((try = 1; try <= wine_tries; ++try)); do
      rm -f "$work/rows" "$work/rows.code"
      SHELL=/bin/sh tmux -u -L "$socket-$try" -f /dev/null new-session -d -x "$1" -y 50 \
        "env -i PATH=/usr/bin:/bin TERM=screen LANG=C.UTF-8 WINEPREFIX=$typed_prefix WINEDEBUG=-all \
         bash --norc --noprofile $typed_cells; sleep 600"
      for _ in $(seq 600); do
        [ -s "$work/rows.code" ] && break
        sleep 0.1
      done
      tmux -L "$socket-$try" kill-server 2>/dev/null
      # The probe writes the rows to standard error, where Wine's own
      # messages of a failed start would go too.
      wine_failed "$work/rows" || break
      echo "NOTE: Wine did not start the rows probe (try $try of $wine_tries): $(head -c 300 "$work/rows")"
    done
    shown=$(sed -n '1,/^$/p' "$work/rows" 2>/dev/null | sed '/^$/d')
    [ "$(cat "$work/rows.code" 2>/dev/null)" = 0 ] && [ "$shown" = "$3" ] && pass ||
      fail "chcp 65001 at $1 columns, $2 (probe code $(cat "$work/rows.code" 2>/dev/null)):
$(diff <(echo "$3") <(echo "$shown"))
The probe's standard error: $(head -c 2000 "$work/rows" 2>/dev/null)"
  }
  message="Invalid time range entered = 08:00 AB"
  acute=$'E\xcc\x81' acute_dot=$'E\xcc\x81\xcc\xa3'
  for case in "22 𝐀" "22 🚀" "40 🚀" "40 🪰" "22 ☔" "22 ✅" "22 ⭐" "22 $acute"; do
    set -- $case
    check_cells 80 "08:00 ab$(repeat "$1" "${2,,}")" "ERROR!!!
$message$(repeat 21 "$2")
$(repeat $(($1 - 21)) "$2")"
  done
  check_cells 80 "08:00 ab$(repeat 22 "${acute_dot,,}")" "ERROR!!!
$message$(repeat 14 "$acute_dot")
$(repeat 8 "$acute_dot")"
  check_cells 40 "08:00 ab$(repeat 40 🚀)" "ERROR!!!
$message🚀
$(repeat 20 🚀)
$(repeat 19 🚀)"
  check_cells 40 "08:00 ab$(repeat 22 "${acute,,}")" "ERROR!!!
$message$acute
$(repeat 20 "$acute")
$acute"
  # The same rows as a terminal shows Wine's console.
  check_rows "chcp 65001, Unicode's wide characters wrap whole" 65001 "08:00 ab$(repeat 22 ☔)" \
    "ERROR!!!
$message$(repeat 21 ☔)
☔"
  check_rows "chcp 65001, a combining mark stays with its letter" 65001 \
    "08:00 ab$(repeat 22 "${acute,,}")" "ERROR!!!
$message$(repeat 21 "$acute")
$acute"
  # Redirected, the bytes as read: the second halves not raised (83 65,
  # 83 58, 83 67), the line laid out by bytes as before.
  run_wine "$work/path" "$work/err" "$wine" winepath -w "$work/932.txt"
  wine_path=$(tr -d '\r' < "$work/path")
  wine_screen_after 80 "$wine cmd /c 'chcp 932 >nul & $exe 08:00 テスト > $wine_path'" "" >/dev/null
  head -n 1 "$work/932.txt" | od -An -tx1 | tr -d ' \n' |
    grep -q '30383a3030208365835883670d0a$' && pass || console_fail "chcp 932, redirected: $(head -n 1 "$work/932.txt" | od -An -tx1)"
  # Control bytes show as the PC glyphs in every code page.
  shown=$(SCREEN_LANG=ru_RU.UTF-8 wine_screen_after 80 "$wine $exe 08:00 \$'\\x01Д\\x7f'" "" | grep -a 'ERROR!!!')
  [ "$shown" = "ERROR!!!  Invalid time range entered = 08:00 ☺Д⌂" ] && pass ||
    console_fail "control bytes under OEM 866: $shown"
  run_wine "$work/path" "$work/err" "$wine" winepath -w "$work/u8.txt"
  wine_path=$(tr -d '\r' < "$work/path")
  wine_screen_after 80 "$wine cmd /c 'chcp 65001 >nul & $exe 08:00 ø > $wine_path'" "" >/dev/null
  head -c 60 "$work/u8.txt" | grep -qa $'08:00 \xc3\xb8\r' && pass ||
    console_fail "chcp 65001, redirected: $(head -c 60 "$work/u8.txt" | od -An -c | tail -n 2)"
  run_wine "$work/866.txt" "$work/err" env LANG=ru_RU.UTF-8 "$wine" "$exe" 08:00 Дата
  head -c 60 "$work/866.txt" | grep -qa $'08:00 \x84\xa0\xe2\xa0\r' && pass ||
    fail "OEM 866, redirected: $(head -c 60 "$work/866.txt" | od -An -tx1 | tail -n 1); $(wine_said "$work/err")"
else
  skip "$why_no_tmux: Wine's console"
fi

finish
