# Helpers shared by the shell tests: sourced, not run.

passes=0
failures=0
skips=0
pass() { passes=$((passes + 1)); }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# A check that cannot run here (a tool missing): said, and counted, so the
# test ends as skipped (CTest's SKIP_RETURN_CODE 77) instead of passing.
skip() { echo "SKIP: $*"; skips=$((skips + 1)); }
# Prints the tally; fails the test when anything failed, else reports it
# skipped when any check could not run.
finish() {
  echo "$passes passed, $failures failed, $skips skipped"
  [ "$failures" -eq 0 ] || return 1
  [ "$skips" -eq 0 ] || exit 77
}

# What a test makes outside its build folder is made under TMPDIR and
# removed when the test ends, by one EXIT trap, whatever else it set up:
# at_exit COMMAND adds to it (the last added runs first).
cleanups=()
at_exit() { cleanups=("$1" "${cleanups[@]}"); }
run_cleanups() {
  local command
  for command in "${cleanups[@]}"; do eval "$command"; done
}
trap run_cleanups EXIT

# work_folder NAME: sets NAME to a new folder under TMPDIR, removed at the
# end. A TMPDIR where no folder can be made fails the test at once, before
# anything is written.
work_folder() {
  local folder
  if ! folder=$(mktemp -d 2>&1); then
    echo "FAIL: no temporary folder could be made under ${TMPDIR:-/tmp}: $folder"
    exit 1
  fi
  at_exit "rm -rf '$folder'"
  printf -v "$1" '%s' "$folder"
}

# skip_without_release_history SOURCE_DIR: skips the whole test (code 77,
# with the reason) unless SOURCE_DIR is the top of this project's own git
# repository, the one place a release is made from. A source release has
# no history; a tree inside another repository (a release unpacked in
# someone's checkout), or a distribution's packaging repository (its own
# debian/ at the top, as git-buildpackage keeps it), has a HEAD that is no
# commit of this project's.
skip_without_release_history() {
  local top
  if ! command -v git >/dev/null; then
    echo "SKIP: git is not installed (Debian package git): a release is made from the git history"
    exit 77
  fi
  if ! top=$(git -C "$1" rev-parse --show-toplevel 2>/dev/null); then
    echo "SKIP: no git history here (a source release itself): nothing to make a release of"
    exit 77
  fi
  if [ "$(cd "$top" && pwd -P)" != "$(cd "$1" && pwd -P)" ]; then
    echo "SKIP: the source tree is inside another git repository ($top): its HEAD is no commit of this project's"
    exit 77
  fi
  if [ -e "$1/debian" ]; then
    echo "SKIP: a distribution's packaging tree (debian/ at the top): its HEAD is the packaging's, not a commit of this project's"
    exit 77
  fi
}

# unpack_source_release BUILD_DIR SOURCE_DIR: the start of each test that
# builds the source release the test source_tarball made in BUILD_DIR.
# Skips the test without the project's history; sets version to the
# release's (the name dist gave it, cmake/dist.cmake: VERSION for the
# release's commit, VERSION+N.gHASH for any other), tarball, work (a new
# folder) and tree, the release unpacked in work. A release that is
# missing or does not unpack fails the test at once.
unpack_source_release() {
  local name
  skip_without_release_history "$2"
  name=$(cat "$1/source-release-name" 2>/dev/null) ||
    { echo "FAIL: no $1/source-release-name (the test source_tarball makes it)"; exit 1; }
  version=${name#hourgate-}
  tarball=$1/hourgate-$version.tar.gz
  work_folder work
  tree=$work/hourgate-$version
  tar xzf "$tarball" -C "$work" ||
    { echo "FAIL: $tarball does not unpack (the test source_tarball makes it)"; exit 1; }
}

# packages_time SOURCE_DIR: the one time of every file in the packages and
# zips (cmake/source_date_epoch.cmake): SOURCE_DATE_EPOCH, else the last
# commit's in a checkout, else the source release's packaging/commit-time.
packages_time() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  elif [ -e "$1/.git" ]; then
    git -C "$1" log -1 --format=%ct
  else
    cat "$1/packaging/commit-time"
  fi
}

# check_zip_times ZIP SOURCE_DIR: every entry's time is the one time of the
# packages, in UTC (the zip format keeps a date and time of day to two
# seconds; zip rounds an odd second up).
check_zip_times() {
  local epoch stamp times
  epoch=$(packages_time "$2")
  stamp=$(TZ=UTC0 date -d "@$((epoch + epoch % 2))" +%Y%m%d.%H%M%S)
  times=$(zipinfo -T "$1" | grep -oE '\b[0-9]{8}\.[0-9]{6}\b' | sort -u)
  [ "$times" = "$stamp" ] && pass || fail "the entries' times are not $stamp (UTC): $times"
}

# package_checks WHAT BUILD_DIR SOURCE_DIR VERSION: the package checks of
# tests/packaging/install_test.sh on another build of the product, with the flags
# distribution_flags set (tests/lib/distribution_flags.sh) exported, as one
# check of this test: passed, failed with their failures, or skipped with
# their reason. WHAT names the build in the messages.
package_checks() {
  local what=$1 log
  log=$(mktemp -p "$work") || { fail "no log for the package checks of $what"; return; }
  if CFLAGS="$flags_c" CXXFLAGS="$flags_cxx" LDFLAGS="$flags_ld" \
       bash "$3/tests/packaging/install_test.sh" "$2" "$3" "$4" "" glibc >"$log" 2>&1; then
    pass
  else
    case $? in
    77) skip "the package checks of $what: $(grep -m1 '^SKIP' "$log")" ;;
    *) fail "the package checks of $what:"; grep '^FAIL' "$log" ;;
    esac
  fi
  grep -E '^[0-9]+ passed' "$log"
}

# undefined_in NM LIBRARY: sets undefined to the names the library calls
# but does not define, one a line. A library that lists none (nm could not
# read it) fails the test at once.
undefined_in() {
  undefined=$("$1" -u "$2" 2>/dev/null | awk '{print $NF}' | sort -u)
  [ -n "$undefined" ] || { fail "nm listed nothing undefined in $2"; finish; exit; }
}

# The usage text as the tests expect it, one row a line: the end-to-end
# tests of every platform read this one copy.
mapfile -t usage < "$(dirname "${BASH_SOURCE[0]}")/../data/usage.txt"

# A TZ value that puts the local time of day at hh:mm[:ss] now.
tz_at() { bash "$(dirname "${BASH_SOURCE[0]}")/../programs/tz_at.sh" "$@"; }

# The rows a text takes at a width: cut into pieces of the width, trailing
# blanks dropped as tmux's capture-pane drops them.
rows_of() {
  local width=$1 text=$2
  if [ -z "$text" ]; then echo; return; fi
  while [ -n "$text" ]; do
    echo "${text:0:$width}" | sed 's/ *$//'
    text=${text:$width}
  done
}

# The rows of the error run with no times at a width.
no_times_rows() {
  echo "ERROR!!!  No times were entered..."
  echo
  local line
  for line in "${usage[@]}"; do rows_of "$1" "$line"; done
}

# Why no terminal device can be had here, or nothing when one can: a new
# pseudo-terminal is opened (read-only, so that no file is ever made
# there), which fails with no /dev/ptmx or no devpts behind it, as in a
# chroot that mounted none. HOURGATE_TEST_NO_TERMINAL=1 makes it fail so,
# as it makes the GoogleTest tests' terminals fail.
no_terminal_device() {
  local why
  if [ "${HOURGATE_TEST_NO_TERMINAL:-}" = 1 ]; then
    why="No such file or directory"
  elif ! why=$( (exec 3</dev/ptmx) 2>&1); then
    why=${why##*: }
  else
    return 0
  fi
  echo "no terminal device can be opened here (/dev/ptmx: $why), as in a chroot without devpts"
}

# Runs a command line in a fresh tmux pane of the given width and prints the
# screen (flags -e: with colours) once the shell has printed DONE-MARK (after
# Wine's console, if the line started one, has ended: console_ended.sh) and,
# when a fourth argument is given, once the screen also matches that
# extended regular expression (a renderer may still be catching up), within
# a minute. The pane's shell gets a clean environment: PATH, TERM, LANG
# (SCREEN_LANG, else C.UTF-8), and WINEPREFIX and WINEDEBUG when set, so
# Wine uses the test's own prefix.
#
# use_tmux first (false when tmux is missing or no terminal device can be
# had, the reason in why_no_tmux): the servers' sockets go in a folder of
# the test's own (TMUX_TMPDIR), not /tmp/tmux-UID, and the panes' commands
# run through /bin/sh, since the builder's SHELL may be unset or a login
# shell that refuses (nologin).
use_tmux() {
  why_no_tmux="tmux is not installed (Debian package tmux)"
  command -v tmux >/dev/null || return 1
  why_no_tmux=$(no_terminal_device)
  [ -z "$why_no_tmux" ] || return 1
  work_folder TMUX_TMPDIR
  export TMUX_TMPDIR
  at_exit 'for socket in "$TMUX_TMPDIR"/tmux-*/*; do [ -S "$socket" ] && SHELL=/bin/sh tmux -S "$socket" kill-server 2>/dev/null; done'
}
tmux_socket=hourgate-test-$$
printf -v console_ended %q "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../programs/console_ended.sh"
screen_after() {
  local width=$1 line=$2 flags=$3 settled=${4:-}
  [ -n "${TMUX_TMPDIR:-}" ] || { echo "FAIL: screen_after before use_tmux"; return 1; }
  local server=(env SHELL=/bin/sh tmux -u -L "$tmux_socket-$BASHPID" -f /dev/null)
  local env=(PATH=/usr/bin:/bin TERM=screen "LANG=${SCREEN_LANG:-C.UTF-8}" "PS1='$ '")
  # Quoted as the pane's shell reads it: a build folder may hold a space.
  local typed_prefix
  [ -n "${WINEPREFIX:-}" ] && printf -v typed_prefix %q "$WINEPREFIX" && env+=("WINEPREFIX=$typed_prefix")
  env+=("WINEDEBUG=${WINEDEBUG:--all}")
  # A server that exits at once (seen under load) gets another try, for up
  # to a minute; the screen then says it never started.
  local started deadline=$((SECONDS + 60))
  until started=$("${server[@]}" new-session -d -x "$width" -y 50 \
      "env -i ${env[*]} bash --norc --noprofile" 2>&1); do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "NO-PANE: tmux did not start within a minute: $started"
      return 1
    fi
    "${server[@]}" kill-server 2>/dev/null
    sleep 0.3
  done
  # The mark is printed from two pieces, so the typed command line, which
  # may wrap to put its own copy at the start of a row, never matches it.
  # The mark waits for Wine's console, if any, to end first.
  "${server[@]}" send-keys "clear; $line; bash $console_ended; printf '%s-%s\\n' DONE MARK" Enter
  # Waited for by what the screen shows, for up to a minute: a busy machine
  # makes the test slower, never wrong.
  local screen
  deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if "${server[@]}" capture-pane -p | grep -q '^DONE-MARK'; then
      [ -z "$settled" ] && break
      screen=$("${server[@]}" capture-pane -p $flags)
      grep -qE "$settled" <<<"$screen" && break
    fi
    sleep 0.05
  done
  "${server[@]}" capture-pane -p $flags
  "${server[@]}" kill-server
}
