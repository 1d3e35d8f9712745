#!/usr/bin/env bash
# The batch examples of the README and the man page (whose Windows ones
# the zips' texts print too), run by Wine's cmd.exe exactly as printed, with the
# clock placed through TZ: each branch at a time inside and outside its
# windows, from the batch file's own folder and from another one, without
# hourgate.exe, and after a mistyped time. WINEPREFIX is the suite's own.
#   windows_doc_examples_test.sh WINE EXE SOURCE_DIR
set -u
wine=$1
exe=$2
source_dir=$3
[ -n "${WINEPREFIX:-}" ] || { echo "FAIL: no WINEPREFIX of the suite's own"; exit 1; }
export WINEDEBUG=-all
source "$source_dir/tests/lib.sh"
source "$source_dir/tests/doc_examples.sh"
source "$source_dir/tests/wine.sh"
work_folder work

for document in README.md doc/hourgate.1; do
  extract_examples "$source_dir/$document" "$work/${document//\//_}" >/dev/null ||
    fail "$document: examples unreadable"
done
readme=$work/README.md
manual=$work/doc_hourgate.1

# The path Wine's programs know a file by (drive Z: is the root).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# place NAME FILE FOLDER [with]: the example as FOLDER/NAME.bat with CR LF
# line ends, hourgate.exe beside it when asked.
place() {
  mkdir -p "$3"
  sed 's/$/\r/' "$2" > "$3/$1.bat"
  rm -f "$3/hourgate.exe"
  [ "${4:-}" = with ] && cp "$exe" "$3/hourgate.exe"
}
# batch_at HH MM FOLDER COMMAND...: cmd.exe runs COMMAND in FOLDER at hh:mm;
# leaves the output (CR dropped) in $got and the code in $status, and what
# went to standard error (Wine's and cmd.exe's messages) in $work/err.
# A run that Wine never started leaves status "no start" (run_wine).
batch_at() {
  local zone=$(tz_at "$1" "$2") folder=$3
  shift 3
  if run_wine "$work/out" "$work/err" env -C "$folder" TZ="$zone" "$wine" cmd /c "$@"; then
    status=$wine_rc
  else
    status="no start"
  fi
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
for example in "$readme/batch.bat" "$manual/night.bat"; do
  place example "$example" "$folder" with
  run=(example.bat)
  case $example in
    */batch.bat)
      expect "the README's batch example" open 08:00 11:59 13:00 17:00
      expect "the README's batch example" closed 12:30 07:59 17:01 ;;
    */night.bat)
      expect "the man page's batch example" night 22:00 23:59 00:00 06:00
      expect "the man page's batch example" day 06:01 12:00 21:59 ;;
  esac
  place example "$example" "$folder"
  expect "$(basename "$example") without hourgate.exe" "hourgate could not run" 10:00
done

# Beside the batch file, run from another folder: %~dp0 finds it.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
folder="$work/beside dir"
place beside "$readme/beside.bat" "$folder" with
run=("$(windows_path "$folder/beside.bat")")
for moment in "10:00 open" "12:30 closed"; do
  batch_at "${moment:0:2}" "${moment:3:2}" "$elsewhere" "${run[@]}"
  [ "$got" = "${moment#* }" ] && pass ||
    fail "the beside example from another folder at ${moment:0:5} printed '$got'; $(wine_said "$work/err")"
done
place beside "$readme/beside.bat" "$folder"
batch_at 10 00 "$elsewhere" "${run[@]}"
[ "$got" = "hourgate.exe could not run" ] && pass ||
  fail "the beside example without hourgate.exe printed '$got'; $(wine_said "$work/err")"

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
done
finish
