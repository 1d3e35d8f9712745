# Running programs under Wine in the Windows tests: sourced after lib/common.sh,
# not run.
#
# A run that Wine (or faketime in front of it) never started is no
# verdict: its exit code is Wine's, not the program's, and a 1 from a lost
# server connection must never read as "inside". hourgate writes nothing
# to standard error, and Wine's loader and server say on standard error
# when they fail, so a run whose standard error holds one of their
# messages is tried again, a few times; one that still fails is reported
# with that message and its exit code, never compared with 0 or 1. The
# suite's one wineserver (tests/windows/wine_server.sh) makes such failures rare:
# the retries keep a busy machine from ever turning one into a verdict.

# Wine's own messages of a start that failed ("wine: could not load ...",
# "wine client error: recvmsg: Connection reset by peer", the preloader's
# and wineserver's), and faketime's when it could not set up its clock
# ("sem_open: File exists").
wine_failure_pattern='^(wine|wine client error|wineserver|wine-preloader|preloader)[^ ]*: |^sem_open: |^faketime: '

# wine_failed FILE: true when FILE holds one of those messages.
wine_failed() { grep -qaE "$wine_failure_pattern" "$1" 2>/dev/null; }

wine_tries=5
# run_wine OUT ERR COMMAND...: runs COMMAND with its standard output in OUT
# and its standard error in ERR, again while Wine failed to start it; sets
# wine_rc to its exit code. Returns 1 when Wine never started it (ERR then
# holds Wine's last message).
run_wine() {
  local out=$1 err=$2 try
  shift 2
  for ((try = 1; try <= wine_tries; ++try)); do
    "$@" > "$out" 2> "$err"
    wine_rc=$?
    wine_failed "$err" || return 0
    echo "NOTE: the run did not start (try $try of $wine_tries), exit code $wine_rc: $(head -c 300 "$err")"
    sleep 1
  done
  return 1
}

# wine_said ERR: Wine's exit code (wine_rc) and what went to standard
# error, for a check's failure message.
wine_said() {
  printf "Wine's exit code %s, standard error: '%s'" "${wine_rc:-?}" "$(head -c 2000 "$1" 2>/dev/null)"
}

# wine_screen_after WIDTH LINE FLAGS [SETTLED]: screen_after (lib/common.sh) for a
# command line that starts Wine, its standard error and exit code kept in
# the test's tmux folder (for pane_said), and the pane drawn again while
# Wine failed to start the line.
wine_screen_after() {
  local width=$1 line=$2 try screen pane_err=$TMUX_TMPDIR/pane.err pane_code=$TMUX_TMPDIR/pane.code
  shift 2
  for ((try = 1; try <= wine_tries; ++try)); do
    rm -f "$pane_err" "$pane_code"
    screen=$(screen_after "$width" "$line 2> $pane_err; echo \$? > $pane_code" "$@")
    wine_failed "$pane_err" || break
    echo "NOTE: the pane's run did not start (try $try of $wine_tries): $(head -c 300 "$pane_err")" >&2
    sleep 1
  done
  printf '%s\n' "$screen"
}
# pane_said: the last pane's exit code and standard error.
pane_said() {
  local pane_err=$TMUX_TMPDIR/pane.err pane_code=$TMUX_TMPDIR/pane.code
  printf "exit code %s, standard error: '%s'" "$(cat "$pane_code" 2>/dev/null || echo none)" \
    "$(head -c 2000 "$pane_err" 2>/dev/null)"
}
