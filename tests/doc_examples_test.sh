#!/usr/bin/env bash
# Runs every shell example of the README and the man page exactly as the
# documents print them, under `set -e` in dash and in bash, against the
# built program with the clock placed through TZ: each gives what its text
# says inside and outside its windows, after a mistyped time and without
# hourgate on the PATH. The systemd recipe's condition runs as systemd
# would run it. Every example in the documents is one of those tested
# here, and every batch block of the zips' texts is one of the README's or
# the man page's (which the Windows and DOS tests run).
#   doc_examples_test.sh PROGRAM_DIR SOURCE_DIR (PROGRAM_DIR holds hourgate)
set -u
program_dir=$1
source_dir=$2
source "$source_dir/tests/lib/common.sh"
source "$source_dir/tests/lib/doc_blocks.sh"
work_folder work

shells=()
for shell in dash bash; do
  if command -v "$shell" >/dev/null; then shells+=("$shell"); else skip "$shell is not installed"; fi
done

# The examples, and the names each document must hold.
declare -A tested=([intro]=1 [shell]=1 [cron]=1 [weekdays]=1 [systemd]=1 [systemd-timer]=1
  [healthcheck]=1 [ci-step]=1 [wait]=1 [midnight]=1 [offset]=1 [at-time]=1 [beside]=1 [task]=1
  [dos]=1 [night]=1)
readme_names="intro shell cron systemd systemd-timer beside"
manual_names="shell night cron weekdays systemd systemd-timer healthcheck ci-step wait midnight offset at-time task dos"
for document in README.md doc/hourgate.1; do
  out=$work/${document//\//_}
  listed=$(extract_examples "$source_dir/$document" "$out") || fail "$document: examples unreadable"
  names=$(sed 's/\.[a-z]*$//' <<<"$listed" | tr '\n' ' ')
  expected=$readme_names
  [ "$document" = README.md ] || expected=$manual_names
  [ "$names" = "$expected " ] && pass || fail "$document holds the examples: $names"
  for name in $names; do
    [ -n "${tested[$name]:-}" ] && pass || fail "$document: example $name is run by no test"
  done
  unmarked=$(unmarked_blocks "$source_dir/$document")
  [ -z "$unmarked" ] && pass || fail "$document: code blocks that no test runs: $unmarked"
done
readme=$work/README.md
manual=$work/doc_hourgate.1
# One text for each recipe that both documents print.
for name in $manual_names; do
  [ -f "$readme/$name.sh" ] || continue
  cmp -s "$readme/$name.sh" "$manual/$name.sh" && pass ||
    fail "the README and the man page print the $name recipe differently:
$(diff "$readme/$name.sh" "$manual/$name.sh")"
done
for name in systemd systemd-timer task dos; do
  for language in ini bat; do
    [ -f "$readme/$name.$language" ] || continue
    cmp -s "$readme/$name.$language" "$manual/$name.$language" && pass ||
      fail "the README and the man page print the $name recipe differently"
  done
done

# Every batch block of the zips' texts is an example of the README or the
# man page, run there.
for text in packaging/windows/README.TXT packaging/windows/HOURGATE.TXT \
            packaging/dos/README.TXT packaging/dos/HOURGATE.TXT; do
  [ -f "$source_dir/$text" ] || { fail "no $text"; continue; }
  for block in $(text_blocks "$source_dir/$text" "$work/texts"); do
    found=""
    for example in "$readme"/*.bat "$manual"/*.bat; do
      cmp -s "$work/texts/$block" "$example" && found=$(basename "$example")
    done
    [ -n "$found" ] && pass || fail "$text: a batch block that is none of the documents' examples:
$(cat "$work/texts/$block")"
  done
done

bin=$work/bin
mkdir -p "$bin"
ln -s "$(cd "$program_dir" && pwd)/hourgate" "$bin/hourgate"

# A recipe that sets its own PATH (the cron one) finds hourgate where
# it is installed: for it, $usr_local names a folder of the test's own
# that is mounted as /usr/local/bin (the tarball's and a source install's
# place), in a mount namespace of the test's own.
usr_local=""
ns_flags=-rm
[ "$(id -u)" = 0 ] && ns_flags=-m
# in_usr_local FOLDER COMMAND...: the command with FOLDER as /usr/local/bin.
in_usr_local() {
  local folder=$1
  shift
  unshare $ns_flags sh -c 'mount --bind "$1" /usr/local/bin && shift && exec "$@"' sh "$folder" "$@"
}
namespace=""
if ! command -v unshare >/dev/null; then
  namespace="unshare is not installed (Debian package util-linux)"
elif ! in_usr_local "$bin" test -x /usr/local/bin/hourgate 2>/dev/null; then
  namespace="no mount namespace of the test's own here (unshare $ns_flags)"
fi
# Why a recipe that sets its own PATH cannot be run here, if it cannot:
# without that namespace, or with a hourgate of the machine's own in
# /usr/bin, which the recipe's PATH finds where it should find none.
own_path_blocked=""
if [ -n "$namespace" ]; then
  own_path_blocked="it finds hourgate in /usr/local/bin, and $namespace to put it there"
elif [ -e /usr/bin/hourgate ] || [ -e /bin/hourgate ]; then
  own_path_blocked="this machine has a hourgate of its own in /usr/bin, which the recipe's PATH finds"
fi

# run EXAMPLE-FILE SHELL HH MM [PATH]: the example under set -e at hh:mm;
# leaves its standard output in $got, standard error in $err, and the
# status in $status.
run() {
  local file=$1 shell=$2 path=${5:-$bin:/usr/bin:/bin} zone
  zone=$(tz_at "$3" "$4")
  if [ -n "$usr_local" ]; then
    got=$(in_usr_local "$usr_local" env PATH="$path" TZ="$zone" "$shell" -e "$file" 2>"$work/err")
  else
    got=$(PATH=$path TZ=$zone "$shell" -e "$file" 2>"$work/err")
  fi
  status=$?
  err=$(cat "$work/err")
}
# expect WHAT EXAMPLE STATUS STDOUT STDERR-PATTERN HH:MM...: the example at
# each time, in every shell.
expect() {
  local what=$1 file=$2 code=$3 output=$4 pattern=$5 shell moment
  shift 5
  for shell in "${shells[@]}"; do
    for moment in "$@"; do
      run "$file" "$shell" "${moment%:*}" "${moment#*:}"
      if [ "$status" = "$code" ] && [ "$got" = "$output" ] && grep -qE "$pattern" <<<"$err"; then
        pass
      else
        fail "$what at $moment under $shell -e: status $status, printed '$got', error '$err'"
      fi
    done
  done
}
# A copy of an example with one time mistyped.
mistyped() { sed "s/$2/$3/" "$1" > "$work/mistyped.sh"; grep -q "$3" "$work/mistyped.sh" || fail "no $2 in $1"; }
# A hourgate that crashes: it ends by SIGSEGV, as a shell reports it (139).
crashed=$work/crashed
mkdir -p "$crashed"
printf '#!/bin/sh\nulimit -c 0\nkill -SEGV $$\n' > "$crashed/hourgate"
chmod +x "$crashed/hourgate"
# Without hourgate, or with one that crashes: every shell example says it
# could not run and ends with 2.
without() {
  local shell path
  for shell in "${shells[@]}"; do
    for path in /usr/bin:/bin "$crashed:/usr/bin:/bin"; do
      run "$1" "$shell" 12 00 "$path"
      [ "$status" = 2 ] && [ -z "$got" ] && grep -q "hourgate could not run" <<<"$err" && pass ||
        fail "$1 with PATH $path under $shell: status $status, printed '$got', error '$err'"
    done
  done
}

# The README's first command, with cmake stood in (building nothing, or
# failing): it shows the verdict and ends 0 after a good build inside and
# outside the window, and fails after a failed build, or with hourgate
# missing or crashing.
build_line=$(setup_commands "$source_dir/README.md" | sed -n 1p)
build_tree=$work/build-tree
mkdir -p "$build_tree/bin" "$build_tree/build"
printf '#!/bin/sh\nexit ${CMAKE_STATUS:-0}\n' > "$build_tree/bin/cmake"
chmod +x "$build_tree/bin/cmake"
# build_line_ends HOURGATE CMAKE-STATUS HH MM CODE OUTPUT
build_line_ends() {
  local shell
  rm -f "$build_tree/build/hourgate"
  [ -z "$1" ] || ln -s "$1" "$build_tree/build/hourgate"
  for shell in "${shells[@]}"; do
    got=$(cd "$build_tree" && CMAKE_STATUS=$2 PATH=$build_tree/bin:/usr/bin:/bin TZ=$(tz_at "$3" "$4") \
      "$shell" -c "$build_line" 2>/dev/null)
    status=$?
    if { [ "$5" = 0 ] && [ "$status" = 0 ]; } || { [ "$5" = fails ] && [ "$status" != 0 ]; }; then
      [ "$got" = "$6" ] && pass || fail "the build line ${1:+with $1 }under $shell printed '$got'"
    else
      fail "the build line ${1:+with $1 }(cmake $2) at $3:$4 under $shell ended with $status"
    fi
  done
}
build_line_ends "$bin/hourgate" 0 10 00 0 $'HOURGATE exit code = 1 \r'
build_line_ends "$bin/hourgate" 0 17 00 0 $'HOURGATE exit code = 1 \r'
build_line_ends "$bin/hourgate" 0 19 00 0 $'HOURGATE exit code = 0 \r'
build_line_ends "$bin/hourgate" 1 10 00 fails ""
build_line_ends "$bin/hourgate" 2 19 00 fails ""
build_line_ends "" 0 10 00 fails ""
build_line_ends "$crashed/hourgate" 0 10 00 fails ""

# The opening example: the debug line and the code, inside and outside.
expect "opening example" "$readme/intro.sh" 1 $'HOURGATE exit code = 1 \r' '^$' 10:15 08:00 17:00
expect "opening example" "$readme/intro.sh" 0 $'HOURGATE exit code = 0 \r' '^$' 12:30 07:59 17:01

for doc in "$readme" "$manual"; do
  expect "shell example" "$doc/shell.sh" 0 inside '^$' 12:30 08:00 17:00
  expect "shell example" "$doc/shell.sh" 0 outside '^$' 18:30 07:59 00:00
  mistyped "$doc/shell.sh" "08:00 17:00" "08:00 1700"
  expect "shell example, mistyped" "$work/mistyped.sh" 2 "" \
    '^hourgate: ERROR!!!  Invalid time range entered = 08:00 1700' 12:30 18:30
  without "$doc/shell.sh"
done

# What the Usage section says of the words: a look-alike typo is a time,
# with nothing printed; the /D line ends with CR LF, so a comparison with
# the line as shown is false; a ninth pair is never read, and a /D after
# eight pairs is ignored.
for typo in O1:00 0l:00 0I:00; do
  for moment in "00 30 1" "04 31 0"; do
    set -- $moment
    got=$(TZ=$(tz_at "$1" "$2") "$bin/hourgate" "$typo" 04:30 2>&1)
    status=$?
    [ "$status" = "$3" ] && [ -z "$got" ] && pass || fail "$typo 04:30 at $1:$2: $status '$got'"
  done
done
# The line is first made sure to be there, with its CR, so that a run that
# printed nothing (hourgate not found) cannot pass for an unequal line.
for shell in "${shells[@]}"; do
  PATH=$bin:/usr/bin:/bin "$shell" -c 'line=$(hourgate 00:00 23:59 /D)
    [ "$line" = "$(printf "HOURGATE exit code = 1 \r")" ] || exit 2
    [ "$line" != "HOURGATE exit code = 1 " ]'
  case $? in
    0) pass ;;
    2) fail "hourgate 00:00 23:59 /D under $shell did not print its /D line, CR at its end" ;;
    *) fail "the /D line compared equal under $shell" ;;
  esac
done
eight="00:00 00:00 00:01 00:01 00:02 00:02 00:03 00:03 00:04 00:04 00:05 00:05 00:06 00:06 00:07 00:07"
got=$(TZ=$(tz_at 12 00) "$bin/hourgate" $eight 12:00 12:00); status=$?
[ "$status" = 0 ] && [ -z "$got" ] && pass || fail "a ninth pair was read: $status '$got'"
got=$(TZ=$(tz_at 12 00) "$bin/hourgate" $eight /D); status=$?
[ "$status" = 0 ] && [ -z "$got" ] && pass || fail "a /D after eight pairs was read: $status '$got'"

# The cron script, which sets cron's PATH with /usr/local/bin in front: the
# job inside, nothing outside, a badly shaped time is an error with the
# text on standard error, and a letter O for a zero is a time.
cron=$readme/cron.sh
if [ -n "$own_path_blocked" ]; then
  skip "the cron recipe: $own_path_blocked"
else
  usr_local=$bin
  expect "cron recipe" "$cron" 0 "inside: the job runs" '^$' 01:00 04:30 23:59 22:00
  expect "cron recipe" "$cron" 0 "" '^$' 00:59 04:31 12:00 21:59
  mistyped "$cron" "04:30 22:00" "4:30 22:00"
  expect "cron recipe, mistyped" "$work/mistyped.sh" 2 "" \
    '^hourgate: ERROR!!!  Invalid time range entered = 01:00 4:30' 02:00 12:00
  mistyped "$cron" "01:00 04:30" "O1:00 04:30"
  expect "cron recipe, a letter O for a zero" "$work/mistyped.sh" 0 "inside: the job runs" '^$' 00:30
  mkdir -p "$work/empty"
  usr_local=$work/empty
  expect "cron recipe without hourgate" "$cron" 2 "" 'hourgate could not run' 02:00 12:00
  usr_local=$crashed
  expect "cron recipe with a crashing hourgate" "$cron" 2 "" 'hourgate could not run' 02:00 12:00
  usr_local=""
  # cron's own environment: nothing but PATH=/usr/bin:/bin (and TZ, for
  # the clock); a copy of the recipe without its PATH line finds nothing.
  grep -v '^PATH=' "$cron" > "$work/cron-without-path.sh"
  for shell in "${shells[@]}"; do
    for case in "02 00 inside: the job runs" "12 00" "20 00"; do
      set -- $case
      got=$(in_usr_local "$bin" env -i PATH=/usr/bin:/bin HOME=/ TZ="$(tz_at "$1" "$2")" \
        "$shell" "$cron" 2>"$work/err")
      status=$?
      shift 2
      [ "$status" = 0 ] && [ "$got" = "$*" ] && [ ! -s "$work/err" ] && pass ||
        fail "cron recipe under env -i PATH=/usr/bin:/bin at ${case:0:5} under $shell: $status '$got' '$(cat "$work/err")'"
    done
    got=$(in_usr_local "$bin" env -i PATH=/usr/bin:/bin HOME=/ TZ="$(tz_at 02 00)" \
      "$shell" "$work/cron-without-path.sh" 2>"$work/err")
    [ $? = 2 ] && grep -qx "hourgate could not run" "$work/err" && pass ||
      fail "the cron recipe without its PATH line found hourgate under cron's PATH ($shell): '$got'"
  done
fi

# Over midnight: both halves, and no gap at midnight.
expect "midnight recipe" "$manual/midnight.sh" 0 night '^$' 22:00 23:59 00:00 06:00 03:00
expect "midnight recipe" "$manual/midnight.sh" 0 day '^$' 06:01 12:00 21:59
without "$manual/midnight.sh"

# The wait loop, with a sleep that moves the clock a minute on (through a
# hourgate on the PATH that reads the clock's place from a file).
wait_bin=$work/wait-bin
mkdir -p "$wait_bin"
cat > "$wait_bin/hourgate" <<EOF
#!/bin/sh
TZ=\$(cat "$work/tz") exec "$bin/hourgate" "\$@"
EOF
cat > "$wait_bin/sleep" <<EOF
#!/bin/sh
echo slept >> "$work/sleeps"
minute=\$(( \$(cat "$work/minute") + 1 ))
echo "\$minute" > "$work/minute"
offset=\$(( ((\$(date -u +%s) % 86400 - minute % 1440 * 60) % 86400 + 86400) % 86400 ))
printf 'HGT+%02d:%02d:%02d' \$((offset / 3600)) \$((offset / 60 % 60)) \$((offset % 60)) > "$work/tz"
EOF
chmod +x "$wait_bin/hourgate" "$wait_bin/sleep"
# wait_from SHELL FILE HH MM: runs the wait recipe from hh:mm, each sleep
# a minute on.
wait_from() {
  local shell=$1 file=$2
  echo $((10#$3 * 60 + 10#$4)) > "$work/minute"
  tz_at "$3" "$4" > "$work/tz"
  : > "$work/sleeps"
  got=$(PATH=$wait_bin:/usr/bin:/bin "$shell" -e "$file" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  sleeps=$(wc -l < "$work/sleeps")
}
# The bound: a clock that never reaches the window, for 720 tries. It
# stays put, so the program itself is on the PATH, its zone in the
# environment, and the sleep only counts: a try starts the program and
# one shell, where the moving clock's starts two shells and a cat.
bound_bin=$work/bound-bin
mkdir -p "$bound_bin"
ln -s "$bin/hourgate" "$bound_bin/hourgate"
printf '#!/bin/sh\necho slept >> "%s"\n' "$work/sleeps" > "$bound_bin/sleep"
chmod +x "$bound_bin/sleep"
for shell in "${shells[@]}"; do
  wait_from "$shell" "$manual/wait.sh" 21 57
  [ "$status" = 0 ] && [ "$got" = "the window is open" ] && [ "$sleeps" = 3 ] && pass ||
    fail "wait recipe from 21:57 under $shell: status $status, '$got', $sleeps sleeps, '$err'"
  wait_from "$shell" "$manual/wait.sh" 22 30
  [ "$status" = 0 ] && [ "$sleeps" = 0 ] && pass || fail "wait recipe inside the window slept $sleeps"
  # The bound: 720 tries, 719 sleeps, then the loop gives up.
  : > "$work/sleeps"
  got=$(TZ=$(tz_at 10 00) PATH=$bound_bin:/usr/bin:/bin "$shell" -e "$manual/wait.sh" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  sleeps=$(wc -l < "$work/sleeps")
  [ "$status" = 1 ] && [ -z "$got" ] && [ "$err" = "the window did not open" ] && [ "$sleeps" = 719 ] &&
    pass || fail "wait recipe never inside under $shell: status $status, $sleeps sleeps, '$err'"
  # A mistyped time stops the loop at once, with the error.
  sed 's/22:00 23:59/22:00 2359/' "$manual/wait.sh" > "$work/mistyped-wait.sh"
  wait_from "$shell" "$work/mistyped-wait.sh" 10 00
  [ "$status" = 2 ] && [ "$sleeps" = 0 ] &&
    grep -q '^hourgate: ERROR!!!  Invalid time range entered = 22:00 2359' <<<"$err" && pass ||
    fail "wait recipe mistyped under $shell: status $status, $sleeps sleeps, '$err'"
  mkdir -p "$work/nowhere"
  got=$(PATH=$work/nowhere:/usr/bin:/bin "$shell" -e "$manual/wait.sh" 2>"$work/err")
  status=$?
  [ "$status" = 2 ] && grep -q "hourgate could not run" "$work/err" && pass ||
    fail "wait recipe without hourgate under $shell: status $status"
  got=$(PATH=$crashed:/usr/bin:/bin "$shell" -e "$manual/wait.sh" 2>"$work/err")
  status=$?
  [ "$status" = 2 ] && grep -q "hourgate could not run" "$work/err" && pass ||
    fail "wait recipe with a crashing hourgate under $shell: status $status"
done

# The zone offset and the chosen time of day: the debug line for the
# verdict at that time (the minute read twice, so a minute turning over
# in between is tried again).
for shell in "${shells[@]}"; do
  for try in 1 2 3; do
    before=$(TZ=UTC-3 date +%H%M)
    got=$(PATH=$bin:/usr/bin:/bin "$shell" -e "$manual/offset.sh")
    status=$?
    [ "$before" = "$(TZ=UTC-3 date +%H%M)" ] && break
  done
  verdict=0
  [ "$((10#$before))" -ge 800 ] && [ "$((10#$before))" -le 1700 ] && verdict=1
  [ "$status" = "$verdict" ] && [ "$got" = "HOURGATE exit code = $verdict "$'\r' ] && pass ||
    fail "TZ=UTC-3 at $before (UTC+3) under $shell: $status, '$got'"
  got=$(PATH=$bin:/usr/bin:/bin "$shell" -e "$manual/at-time.sh")
  status=$?
  [ "$status" = 1 ] && [ "$got" = $'HOURGATE exit code = 1 \r' ] && pass ||
    fail "the 12:30 recipe under $shell: $status, '$got'"
  sed 's/hourgate 12:00 13:00/hourgate 12:31 13:00/' "$manual/at-time.sh" > "$work/at-time.sh"
  got=$(PATH=$bin:/usr/bin:/bin "$shell" -e "$work/at-time.sh")
  [ $? = 0 ] && pass || fail "the 12:30 recipe matched 12:31 under $shell"
done

# Days when the clocks change, as the recipe says: the repeated hour
# matches twice, the skipped hour never. A zone rule puts today's change
# of the clocks at 02:00 standard time (03:00 summer time back to 02:00,
# or 02:00 forward to 03:00) and puts now at a chosen standard time.
# offset_text SECONDS: an offset west of UTC as the rule writes it.
offset_text() {
  local seconds=$1 sign=+
  [ "$seconds" -lt 0 ] && { sign=-; seconds=$(( -seconds )); }
  printf '%s%02d:%02d:%02d' "$sign" $((seconds / 3600)) $((seconds / 60 % 60)) $((seconds % 60))
}
# clocks_change back|forward HH MM: the verdict for 02:00 02:59 when the
# standard time is now hh:mm on the day of the change.
clocks_change() {
  local now standard local_day rule
  now=$(date -u +%s)
  standard=$(( ((now % 86400 - (10#$2 * 3600 + 10#$3 * 60)) % 86400 + 86400) % 86400 ))
  local_day=$(( 10#$(date -u -d "@$((now - standard))" +%j) - 1 ))
  if [ "$1" = back ]; then   # summer time from the year's first day to today at 03:00
    rule="XST$(offset_text "$standard")XDT$(offset_text $((standard - 3600))),0/0,$local_day/3"
  else                       # summer time from today at 02:00 to the year's last day
    rule="XST$(offset_text "$standard")XDT$(offset_text $((standard - 3600))),$local_day/2,365/23"
  fi
  TZ=$rule "$bin/hourgate" 02:00 02:59
  echo $?
}
if [ "$(( 10#$(date -u +%j) ))" -gt 2 ] && [ "$(( 10#$(date -u +%j) ))" -lt 364 ]; then
  # Going back: 01:00 to 01:59 standard time reads 02:00 to 02:59 summer
  # time, then 02:00 to 02:59 standard time reads as itself: two hours.
  for moment in "01 00 1" "01 30 1" "01 59 1" "02 00 1" "02 30 1" "02 59 1" "00 59 0" "03 00 0"; do
    set -- $moment
    [ "$(clocks_change back "$1" "$2")" = "$3" ] && pass ||
      fail "the night the clocks go back, $1:$2 standard time did not give $3"
  done
  # Going forward: 02:00 standard time reads 03:00; the hour never comes.
  for moment in "01 59 0" "02 00 0" "02 30 0" "02 59 0" "01 00 0"; do
    set -- $moment
    [ "$(clocks_change forward "$1" "$2")" = "$3" ] && pass ||
      fail "the night the clocks go forward, $1:$2 standard time did not give $3"
  done
else
  skip "the clock-change checks need a day away from the year's ends"
fi

# The systemd condition, split as systemd splits it ('...' is one word,
# $$ a $): 0 inside (the job runs), 1 to 254 outside and after a typo
# (skipped, the error in the journal from standard output).
condition=$(sed -n 's/^ExecCondition=//p' "$readme/systemd.ini")
[ -n "$condition" ] && pass || fail "the systemd recipe has no ExecCondition"
condition=${condition//\$\$/\$}
# condition_at HH MM [PATH] [CONDITION]
condition_at() {
  local zone path=${3:-$bin:/usr/bin:/bin}
  zone=$(tz_at "$1" "$2")
  eval "set -- ${4:-$condition}"
  got=$(PATH=$path TZ=$zone "$@" 2>&1)
  status=$?
}
condition_at 01 00; [ "$status" = 0 ] && [ -z "$got" ] && pass || fail "systemd condition at 01:00: $status '$got'"
condition_at 04 30; [ "$status" = 0 ] && pass || fail "systemd condition at 04:30: $status"
condition_at 12 00; [ "$status" = 1 ] && [ -z "$got" ] && pass || fail "systemd condition at 12:00: $status '$got'"
condition_at 02 00 "" "${condition/04:30/4:30}"
[ "$status" = 1 ] && grep -q '^ERROR!!!  Invalid time range entered = 01:00 4:30' <<<"$got" && pass ||
  fail "systemd condition mistyped: $status '$got'"
condition_at 02 00 /nonexistent
[ "$status" -ge 1 ] && [ "$status" -le 254 ] && pass || fail "systemd condition without hourgate: $status"
# And the plain condition the recipe warns about does the opposite.
TZ=$(tz_at 02 00) "$bin/hourgate" 01:00 04:30; [ $? = 1 ] && pass || fail "hourgate at 02:00 is not 1"
# systemd's environment: its own PATH, which holds /usr/local/bin, and
# nothing else; the condition finds a hourgate installed there.
systemd_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
if [ -n "$namespace" ]; then
  skip "the systemd condition in systemd's environment: $namespace"
else
  for moment in "02 00 0" "12 00 1"; do
    set -- $moment
    zone=$(tz_at "$1" "$2")
    expected=$3
    eval "set -- $condition"
    got=$(in_usr_local "$bin" env -i PATH=$systemd_path TZ="$zone" "$@" 2>&1)
    status=$?
    [ "$status" = "$expected" ] && [ -z "$got" ] && pass ||
      fail "systemd condition under env -i PATH=$systemd_path at ${moment:0:5}: $status '$got'"
  done
fi
# Both units as printed, checked by systemd itself, with the job the
# service names in place (a stand-in in the mounted /usr/local/bin).
units=$work/units
mkdir -p "$units" "$work/job-bin"
cp "$readme/systemd.ini" "$units/nightly-job.service"
cp "$readme/systemd-timer.ini" "$units/nightly-job.timer"
printf '#!/bin/sh\necho the job ran\n' > "$work/job-bin/nightly-job"
chmod +x "$work/job-bin/nightly-job"
ln -s "$bin/hourgate" "$work/job-bin/hourgate"
grep -qx 'ExecStart=/usr/local/bin/nightly-job' "$units/nightly-job.service" && pass ||
  fail "the service's job is not /usr/local/bin/nightly-job"
grep -qx 'WantedBy=timers.target' "$units/nightly-job.timer" && grep -qx '\[Install\]' "$units/nightly-job.timer" &&
  pass || fail "the timer has no [Install] for timers.target"
if ! command -v systemd-analyze >/dev/null; then
  skip "the systemd units: systemd-analyze is not installed (Debian package systemd)"
elif [ -n "$namespace" ]; then
  skip "the systemd units: $namespace, for the job they name"
else
  got=$(cd "$units" && in_usr_local "$work/job-bin" systemd-analyze verify ./nightly-job.service ./nightly-job.timer 2>&1)
  [ $? = 0 ] && [ -z "$got" ] && pass || fail "systemd-analyze verify on the recipe's units: $got"
  # And it does fail on a unit that is wrong, here a calendar it cannot read.
  sed 's/^OnCalendar=.*/OnCalendar=every quarter/' "$readme/systemd-timer.ini" > "$units/nightly-job.timer"
  (cd "$units" && in_usr_local "$work/job-bin" systemd-analyze verify ./nightly-job.service ./nightly-job.timer) \
    >/dev/null 2>&1 && fail "systemd-analyze verify passed a timer it cannot read" || pass
fi

# On working days only: the day from a date on the PATH that answers %u
# from $WEEKDAY (and anything else as date does), in the mounted
# /usr/local/bin ahead of /usr/bin; inside and outside the hours on a
# working day, nothing at the weekend, and today as the real date says.
weekdays=$manual/weekdays.sh
if [ -n "$own_path_blocked" ]; then
  skip "the working-days recipe: $own_path_blocked"
else
  day_bin=$work/day-bin
  mkdir -p "$day_bin"
  ln -s "$bin/hourgate" "$day_bin/hourgate"
  printf '#!/bin/sh\n[ "$1" = +%%u ] && [ -n "${WEEKDAY:-}" ] && { echo "$WEEKDAY"; exit 0; }\nexec /bin/date "$@"\n' \
    > "$day_bin/date"
  chmod +x "$day_bin/date"
  # on_day DAY HH MM [FOLDER]
  on_day() {
    got=$(in_usr_local "${4:-$day_bin}" env -i PATH=/usr/bin:/bin HOME=/ WEEKDAY=$1 TZ="$(tz_at "$2" "$3")" \
      "$shell" "$weekdays" 2>"$work/err")
    status=$?
    err=$(cat "$work/err")
  }
  working="a working day, in working hours: the job runs"
  for shell in "${shells[@]}"; do
    for case in "1 08 00 0 job" "5 17 00 0 job" "3 12 30 0 job" "2 07 59 0 -" "4 17 01 0 -" "6 12 00 0 -" \
        "7 12 00 0 -"; do
      set -- $case
      on_day "$1" "$2" "$3"
      expected=""
      [ "$5" = job ] && expected=$working
      [ "$status" = "$4" ] && [ "$got" = "$expected" ] && [ -z "$err" ] && pass ||
        fail "working-days recipe on day $1 at $2:$3 under $shell: $status '$got' '$err'"
    done
    mistyped "$weekdays" "08:00 17:00" "08:00 1700"
    got=$(in_usr_local "$day_bin" env -i PATH=/usr/bin:/bin WEEKDAY=2 TZ="$(tz_at 12 00)" \
      "$shell" "$work/mistyped.sh" 2>"$work/err")
    [ $? = 2 ] && grep -q '^hourgate: ERROR!!!  Invalid time range entered = 08:00 1700' "$work/err" && pass ||
      fail "working-days recipe mistyped under $shell: '$(cat "$work/err")'"
    mkdir -p "$work/date-only"
    ln -sf "$day_bin/date" "$work/date-only/date"
    on_day 2 12 00 "$work/date-only"
    [ "$status" = 2 ] && grep -qx "hourgate could not run" <<<"$err" && pass ||
      fail "working-days recipe without hourgate under $shell: $status '$err'"
    mkdir -p "$work/date-crash"
    ln -sf "$day_bin/date" "$work/date-crash/date"
    cp "$crashed/hourgate" "$work/date-crash/hourgate"
    on_day 2 12 00 "$work/date-crash"
    [ "$status" = 2 ] && grep -qx "hourgate could not run" <<<"$err" && pass ||
      fail "working-days recipe with a crashing hourgate under $shell: $status '$err'"
    # Today, by the real date.
    on_day "" 12 00
    expected=""
    [ "$(TZ=$(tz_at 12 00) date +%u)" -le 5 ] && expected=$working
    [ "$status" = 0 ] && [ "$got" = "$expected" ] && pass ||
      fail "working-days recipe today at 12:00 under $shell: $status '$got' '$err'"
  done
fi

# The health check, as its shell form runs: the line after CMD, its
# continuations joined, under /bin/sh -c with a container's PATH. Healthy
# in the window without asking the service, the service's answer outside
# it, and unhealthy after a mistake or without hourgate.
check=$(sed -e ':a' -e '/\\$/{N;s/\\\n//;ba' -e '}' "$manual/healthcheck.dockerfile" |
  sed -n 's/^HEALTHCHECK --interval=5m CMD //p')
[ -n "$check" ] && pass || fail "the health check has no CMD"
container_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
if [ -n "$own_path_blocked" ]; then
  skip "the health check: $own_path_blocked"
else
  health_bin=$work/health-bin
  mkdir -p "$health_bin"
  ln -s "$bin/hourgate" "$health_bin/hourgate"
  printf '#!/bin/sh\necho asked >> "%s"\nexit "${SERVICE:-0}"\n' "$work/asked" > "$health_bin/check-service"
  chmod +x "$health_bin/check-service"
  # health FOLDER HH MM SERVICE-CODE [CHECK]: leaves $status and $asked.
  health() {
    : > "$work/asked"
    in_usr_local "$1" env -i PATH=$container_path SERVICE=$4 TZ="$(tz_at "$2" "$3")" \
      /bin/sh -c "${5:-$check}" >/dev/null 2>&1
    status=$?
    asked=$(wc -l < "$work/asked")
  }
  for case in "02 00 1 0 0" "02 30 1 0 0" "02 31 0 0 1" "12 00 0 0 1" "12 00 1 1 1" "01 59 1 1 1"; do
    set -- $case
    health "$health_bin" "$1" "$2" "$3"
    [ "$status" = "$4" ] && [ "$asked" = "$5" ] && pass ||
      fail "health check at $1:$2, the service answering $3: $status, asked $asked times"
  done
  health "$health_bin" 12 00 0 "${check/02:30/2:30}"
  [ "$status" = 1 ] && [ "$asked" = 0 ] && pass || fail "health check mistyped: $status, asked $asked"
  cp "$health_bin/check-service" "$work/empty/check-service"
  health "$work/empty" 02 00 0
  [ "$status" = 1 ] && [ "$asked" = 0 ] && pass || fail "health check without hourgate: $status"
  rm -f "$work/empty/check-service"
  mkdir -p "$work/crash-bin" && cp "$crashed/hourgate" "$health_bin/check-service" "$work/crash-bin/"
  health "$work/crash-bin" 02 00 0
  [ "$status" = 1 ] && [ "$asked" = 0 ] && pass || fail "health check with a crashing hourgate: $status"
fi

# The CI step: its run lines, as a runner runs them (bash -e with
# pipefail, and sh -e), in a folder with ./deploy: no deploy inside office
# hours, a deploy outside, and a failed step after a mistake or without
# hourgate.
sed -n '/^  run: |$/,$p' "$manual/ci-step.yaml" | sed -n '2,$s/^    //p' > "$work/step.sh"
[ -s "$work/step.sh" ] && pass || fail "the CI step has no run lines"
step_dir=$work/step
mkdir -p "$step_dir"
printf '#!/bin/sh\necho deployed\n' > "$step_dir/deploy"
chmod +x "$step_dir/deploy"
# step PATH HH MM [FILE]: leaves $got, $status and $err.
step() {
  got=$(cd "$step_dir" && PATH=$1 TZ=$(tz_at "$2" "$3") $runner "${4:-$work/step.sh}" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
}
runners=("bash --noprofile --norc -eo pipefail")
command -v dash >/dev/null && runners+=("dash -e")
for runner in "${runners[@]}"; do
  for case in "08 00 office hours: no deploy now" "17 59 office hours: no deploy now" "12 00 office hours: no deploy now" \
      "07 59 deployed" "18 00 deployed"; do
    set -- $case
    step "$bin:/usr/bin:/bin" "$1" "$2"
    shift 2
    [ "$status" = 0 ] && [ "$got" = "$*" ] && [ -z "$err" ] && pass ||
      fail "the CI step at ${case:0:5} under $runner: $status '$got' '$err'"
  done
  sed 's/08:00 17:59/08:00 1759/' "$work/step.sh" > "$work/step-mistyped.sh"
  step "$bin:/usr/bin:/bin" 19 00 "$work/step-mistyped.sh"
  [ "$status" = 2 ] && [ -z "$got" ] && grep -q '^hourgate: ERROR!!!  Invalid time range entered = 08:00 1759' <<<"$err" &&
    pass || fail "the CI step mistyped under $runner: $status '$got' '$err'"
  for path in /usr/bin:/bin "$crashed:/usr/bin:/bin"; do
    step "$path" 19 00
    [ "$status" = 2 ] && [ -z "$got" ] && grep -qx "hourgate could not run" <<<"$err" && pass ||
      fail "the CI step with PATH $path under $runner: $status '$got' '$err'"
  done
done
finish
