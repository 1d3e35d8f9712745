#!/usr/bin/env bash
# The batch examples of the README and the man page (whose Windows ones
# the zips' texts print too), run by Wine's cmd.exe exactly as printed, with the
# clock placed through TZ: each branch at a time inside and outside its
# windows, from the batch file's own folder and from another one, without
# hourgate.exe, and after a mistyped time. WINEPREFIX is the suite's own.
# Each is run too with STAND_IN (tests/windows/stand_in.cc) in hourgate.exe's
# place, ending with a code of no verdict (Ctrl+C's 0xC000013A, a crash's,
# 2, 9009): every one of them must end in its "could not run" branch. The
# scheduled task's recipe also with a TEMP it cannot write to, and two
# runs at once, which must not share an output file.
#   windows_doc_examples_test.sh WINE EXE SOURCE_DIR STAND_IN
set -u
wine=$1
exe=$2
source_dir=$3
stand_in=$4
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: no WINEPREFIX of the suite's own"; exit 1; }
export WINEDEBUG=-all
source "$source_dir/tests/lib/common.sh"
source "$source_dir/tests/lib/doc_blocks.sh"
source "$source_dir/tests/windows/wine.sh"
work_folder work

for document in README.md doc/hourgate.1; do
  extract_examples "$source_dir/$document" "$work/${document//\//_}" >/dev/null ||
    fail "$document: examples unreadable"
done
readme=$work/README.md
manual=$work/doc_hourgate.1

# The path Wine's programs know a file by (drive Z: is the root).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# place NAME FILE FOLDER [with|stand-in]: the example as FOLDER/NAME.bat
# with CR LF line ends, hourgate.exe (or the stand-in as hourgate.exe)
# beside it when asked.
place() {
  mkdir -p "$3"
  sed 's/$/\r/' "$2" > "$3/$1.bat"
  rm -f "$3/hourgate.exe"
  placed=
  case ${4:-} in
    with) cp "$exe" "$3/hourgate.exe"; placed=$3/hourgate.exe ;;
    stand-in) cp "$stand_in" "$3/hourgate.exe"; placed=$3/hourgate.exe ;;
  esac
}
# The codes of a run that gave no verdict: Ctrl+C's, a crash's, a missing
# DLL's, the most negative, -1, and codes above 1 (cmd.exe's 9009 too).
no_verdict_codes="0xC000013A 0xC0000005 0xC0000135 0x80000000 0xFFFFFFFF 2 255 9009"
# batch_at HH MM FOLDER COMMAND...: cmd.exe runs COMMAND in FOLDER at hh:mm;
# leaves the output (CR dropped) in $got and the code in $status, and what
# went to standard error (Wine's and cmd.exe's messages) in $work/err.
# A run that Wine never started leaves status "no start" (run_wine). Wine's
# cmd.exe has once (under load) failed to find a hourgate.exe that was in
# the folder: with one placed, that is Wine's failure, not the recipe's,
# and the run is tried again.
batch_at() {
  local zone=$(tz_at "$1" "$2") folder=$3 try
  shift 3
  for ((try = 1; try <= wine_tries; ++try)); do
    if run_wine "$work/out" "$work/err" env -C "$folder" TZ="$zone" "$wine" cmd /c "$@"; then
      status=$wine_rc
    else
      status="no start"
    fi
    [ -n "${placed:-}" ] && [ -f "$placed" ] && grep -q "^Can't recognize" "$work/err" || break
    echo "NOTE: cmd.exe did not find $placed (try $try of $wine_tries): $(head -c 300 "$work/err")"
  done
  got=$(tr -d '\r' < "$work/out")
}
# expect WHAT OUTPUT HH:MM... (after place and with the command in $run)
expect() {
  local what=$1 output=$2 moment
  shift 2
  for moment in "$@"; do
    batch_at "${moment%:*}" "${moment#*:}" "$folder" "${run[@]}"
    [ "$got" = "$output" ] && pass || fail "$what at $moment printed '$got'; $(wine_said "$work/err")"
  done
}

# The plain examples: hourgate.exe found in the current folder.
folder=$work/plain
for example in "$manual/night.bat"; do
  place example "$example" "$folder" with
  run=(example.bat)
  expect "the man page's batch example" night 22:00 23:59 00:00 06:00
  expect "the man page's batch example" day 06:01 12:00 21:59
  place example "$example" "$folder"
  expect "$(basename "$example") without hourgate.exe" "hourgate could not run" 10:00
  place example "$example" "$folder" stand-in
  for code in $no_verdict_codes; do
    STAND_IN_CODE=$code expect "$(basename "$example") after a run that ended with $code" \
      "hourgate could not run" 10:00
  done
done

# Beside the batch file, run from another folder: %~dp0 finds it.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
folder="$work/beside dir"
place beside "$readme/beside.bat" "$folder" with
run=("$(windows_path "$folder/beside.bat")")
for moment in "08:00 open" "11:59 open" "13:00 open" "17:00 open" "12:30 closed" "07:59 closed" \
    "17:01 closed"; do
  batch_at "${moment:0:2}" "${moment:3:2}" "$elsewhere" "${run[@]}"
  [ "$got" = "${moment#* }" ] && pass ||
    fail "the beside example from another folder at ${moment:0:5} printed '$got'; $(wine_said "$work/err")"
done
place beside "$readme/beside.bat" "$folder"
batch_at 10 00 "$elsewhere" "${run[@]}"
[ "$got" = "hourgate.exe could not run" ] && pass ||
  fail "the beside example without hourgate.exe printed '$got'; $(wine_said "$work/err")"
place beside "$readme/beside.bat" "$folder" stand-in
for code in $no_verdict_codes; do
  STAND_IN_CODE=$code batch_at 10 00 "$elsewhere" "${run[@]}"
  [ "$got" = "hourgate.exe could not run" ] && pass ||
    fail "the beside example after a run that ended with $code printed '$got'; $(wine_said "$work/err")"
done

# A HOURGATE.COM beside hourgate.exe in a folder on the PATH (here the
# stand-in, a Windows program, under that name, ending with 7): PATHEXT
# puts .COM first, so a plain "hourgate" runs it, as the texts warn, and
# "hourgate.exe" runs hourgate.
folder="$work/on path"
mkdir -p "$folder"
cp "$exe" "$folder/hourgate.exe"
cp "$stand_in" "$folder/HOURGATE.COM"
placed=
for name in hourgate hourgate.exe; do
  WINEPATH=$(windows_path "$folder") STAND_IN_CODE=7 batch_at 12 00 "$elsewhere" "$name" 00:00 23:59 /D
  if [ "$name" = hourgate ]; then
    [ "$status" = 7 ] && [ -z "$got" ] && pass ||
      fail "a plain hourgate beside a HOURGATE.COM on the PATH printed '$got', code $status; $(wine_said "$work/err")"
  else
    [ "$status" = 1 ] && [ "$got" = "HOURGATE exit code = 1 " ] && pass ||
      fail "hourgate.exe beside a HOURGATE.COM on the PATH printed '$got', code $status; $(wine_said "$work/err")"
  fi
done

# The scheduled task's batch file: started from another folder, as Task
# Scheduler starts it; inside, outside, missing and mistyped, with its code.
for example in "$manual/task.bat"; do
  folder="$work/task dir"
  place nightly "$example" "$folder" with
  run=("$(windows_path "$folder/nightly.bat")")
  for moment in "01:00 inside: the job runs" "04:30 inside: the job runs" \
                "12:00 outside: nothing to do" "04:31 outside: nothing to do"; do
    batch_at "${moment:0:2}" "${moment:3:2}" "$elsewhere" "${run[@]}"
    [ "$got" = "${moment#* }" ] && [ "$status" = 0 ] && pass ||
      fail "the task example at ${moment:0:5} printed '$got'; $(wine_said "$work/err")"
  done
  sed 's/01:00 04:30/01:00 4:30/' "$example" > "$work/mistyped.bat"
  place nightly "$work/mistyped.bat" "$folder" with
  batch_at 02 00 "$elsewhere" "${run[@]}"
  [ "$status" = 2 ] && grep -q '^ERROR!!!  Invalid time range entered = 01:00 4:30$' <<<"$got" && pass ||
    fail "the task example mistyped printed '$got'; $(wine_said "$work/err")"
  place nightly "$example" "$folder"
  batch_at 02 00 "$elsewhere" "${run[@]}"
  [ "$status" = 2 ] && [ "$got" = "hourgate.exe is not beside nightly.bat" ] && pass ||
    fail "the task example without hourgate.exe printed '$got'; $(wine_said "$work/err")"
  place nightly "$example" "$folder" stand-in
  for code in $no_verdict_codes; do
    STAND_IN_CODE=$code batch_at 02 00 "$elsewhere" "${run[@]}"
    [ "$status" = 2 ] && [ "$got" = "hourgate.exe could not run" ] && pass ||
      fail "the task example after a run that ended with $code printed '$got'; $(wine_said "$work/err")"
  done
  # A folder whose name holds a "!", with delayed expansion on (an inner
  # CMD /V:ON, as the registry's DelayedExpansion would have it): the
  # recipe still finds hourgate.exe beside it, and answers.
  folder="$work/task! dir"
  place nightly "$example" "$folder" with
  for moment in "01:00 inside: the job runs" "12:00 outside: nothing to do"; do
    batch_at "${moment:0:2}" "${moment:3:2}" "$elsewhere" cmd /V:ON /c \
      "$(windows_path "$folder/nightly.bat")"
    [ "$got" = "${moment#* }" ] && [ "$status" = 0 ] && pass ||
      fail "the task example in a folder with a ! under delayed expansion at ${moment:0:5} printed '$got', code $status; $(wine_said "$work/err")"
  done
  folder="$work/task dir"
  # A TEMP that names a missing folder, or none: hourgate never runs, and
  # the task says so (TEMP set by a batch file that then hands over to the
  # recipe; Wine's CALL loses a batch file's EXIT /B code).
  place nightly "$example" "$folder" with
  for temp in 'Z:\no\such\folder' ''; do
    printf '@ECHO OFF\r\nSET TEMP=%s\r\n"%s"\r\n' "$temp" "$(windows_path "$folder/nightly.bat")" \
      > "$elsewhere/temp.bat"
    batch_at 02 00 "$elsewhere" temp.bat
    [ "$status" = 2 ] && [ "$got" = "hourgate.exe could not run" ] && pass ||
      fail "the task example with TEMP='$temp' printed '$got'; $(wine_said "$work/err")"
  done
  # Two runs at once, each from a folder of its own: each has an output
  # file of its own, and each answers.
  rm -f "$work/outputs"
  for run_dir in one two; do
    place nightly "$example" "$work/task $run_dir" stand-in
    (STAND_IN_LOG=$(windows_path "$work/outputs") run_wine "$work/$run_dir.out" "$work/$run_dir.err" \
       env -C "$elsewhere" "$wine" cmd /c "$(windows_path "$work/task $run_dir/nightly.bat")"
     echo "$wine_rc" > "$work/$run_dir.code") &
  done
  wait
  outputs=$(sort -u "$work/outputs" 2>/dev/null | wc -l)
  [ "$outputs" = 2 ] && [ "$(wc -l < "$work/outputs")" = 2 ] && pass ||
    fail "two task runs at once wrote to: $(cat "$work/outputs" 2>/dev/null)"
  for run_dir in one two; do
    [ "$(tr -d '\r' < "$work/$run_dir.out")" = "outside: nothing to do" ] &&
      [ "$(cat "$work/$run_dir.code")" = 0 ] && pass ||
      fail "task run $run_dir of two at once printed '$(cat "$work/$run_dir.out")', code $(cat "$work/$run_dir.code"); $(head -c 500 "$work/$run_dir.err")"
  done
done
finish
