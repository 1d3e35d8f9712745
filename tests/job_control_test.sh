#!/usr/bin/env bash
# Ctrl-Z in an interactive shell (bash in a tmux pane) stops a coloured
# run that waits on a stalled terminal (Ctrl-S) by SIGTSTP itself, as it
# stops any program: the shell reports 148, never 147 (SIGSTOP). Every
# step waits for what the run or the screen shows, for up to a minute, so
# a busy machine only makes it slower.
#   job_control_test.sh PROGRAM
set -u
program=$(realpath "$1")
source "$(dirname "$0")/lib/common.sh"
use_tmux || { echo "SKIP: $why_no_tmux"; exit 77; }
work_folder work
server=(env SHELL=/bin/sh tmux -u -L "hourgate-job-$$" -f /dev/null)

# Waits up to a minute for a command to succeed.
within_a_minute() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
screen_shows() { "${server[@]}" capture-pane -p | grep -qE "$1"; }
# The run's state letter (R, S, T, ...) from /proc.
state_of() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1; }
# The run is hourgate itself, asleep: the only place where it sleeps is
# its write to the stalled terminal, and its handlers are in place before
# its first byte.
blocked_in_its_write() {
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$program" ] && [ "$(state_of "$1")" = S ]
}
stopped() { [ "$(state_of "$1")" = T ]; }

"${server[@]}" new-session -d -x 80 -y 30 \
  "env -i PATH=/usr/bin:/bin TERM=screen LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"
within_a_minute screen_shows '^\$' || { fail "no shell prompt"; finish; exit; }
# The job tells its number and waits for a line, so that Ctrl-S comes
# before its first byte; then it becomes hourgate.
# The line as the pane's shell reads it, every path quoted.
printf -v typed_pid %q "$work/pid"
printf -v typed_program %q "$program"
"${server[@]}" send-keys "(echo \$BASHPID > $typed_pid; read -r _; exec $typed_program 08:00 \$(printf 'K%.0s' {1..20000}))" Enter
within_a_minute test -s "$work/pid" || { fail "the job did not start"; finish; exit; }
pid=$(cat "$work/pid")
"${server[@]}" send-keys C-s Enter
if within_a_minute blocked_in_its_write "$pid"; then pass; else fail "the run never blocked on the stalled terminal"; fi
"${server[@]}" send-keys C-z
if within_a_minute stopped "$pid"; then pass; else fail "Ctrl-Z did not stop the run"; fi
"${server[@]}" send-keys C-q "echo stop-code=\$?" Enter
if within_a_minute screen_shows '^stop-code=[0-9]+'; then
  code=$("${server[@]}" capture-pane -p | grep -oE '^stop-code=[0-9]+' | tail -n 1)
  [ "$code" = stop-code=148 ] && pass || fail "the shell reports $code, not 148 (a stop by SIGTSTP)"
else
  fail "the shell never reported the stop"
fi
kill -KILL "$pid" 2>/dev/null
finish
