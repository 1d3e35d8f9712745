#!/usr/bin/env bash
# Where no terminal device can be opened (as in a chroot without devpts),
# the tests that need one are skipped with the reason, never failed with
# empty output or left to their timeout: the GoogleTest tests that take a
# terminal, and the shell tests in tmux panes (terminal_screens,
# shell_job_control). Twice: with every terminal made to fail so
# (HOURGATE_TEST_NO_TERMINAL=1), and for real, in a mount namespace whose
# /dev holds no devpts and no /dev/ptmx (without_terminal_device.sh; as
# root, or in a user namespace where the system allows one, else that
# half is skipped with the reason).
#   no_terminal_test.sh TERMINAL_PROGRAM PROGRAM [EMULATOR...] E2E_TESTS
# (TERMINAL_PROGRAM as terminal_screens starts it, PROGRAM as
# shell_job_control does.)
set -u
terminal_program=$1
program=$2
shift 2
tests=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.sh"
needing=(
  EndToEnd.RedirectedOutputIsLaidOutForEightyColumns
  EndToEnd.TerminalGetsColourOnlyOnChangeGlyphsAndAReset
  EndToEnd.EightBitTerminalGetsNoControlOfTheTokens
  EndToEnd.TerminalWithoutColourWhenAskedOrDumb
  EndToEnd.TerminalWrapsTheUsageLinesAtItsWidthOr80
  Failure.EveryByteValueShowsAsAGlyphOnATerminal
  Hostile.SignalsTheCallerIgnoresStayIgnored
  Hostile.EndingSignalsEndARunBlockedOnAStalledTerminal
  Hostile.StopPutsTheColoursBackAndContinuingSetsThemAgain
  Hostile.EndingSignalWithRoomOnTheTerminalPutsTheColoursBack
  Hostile.EveryEndingSignalPutsTheColoursBack
  Hostile.BackgroundRunTakingNoSigttouPutsTheColoursBack
  Hostile.SignalsTheCallerBlocksStayBlocked
  Hostile.HandlersNeverWaitOnAStalledTerminalWithNoDescriptorFree
  Hostile.InterruptThenStopLeavesTheColoursBack
  Hostile.EndingSignalWinsOverAStopOnAStalledTerminal
  Hostile.StopInAnOrphanedProcessGroupIsDiscarded
  Hostile.SignalsOfTheCLibraryEndTheRunAtOnce
  Hostile.BackgroundRunEndsAtOnceWithoutStoppingOnItsReset
  Hostile.ZonesThatAreNoFilesNeverHangOrReadInput
)
filter=$(IFS=:; echo "${needing[*]}")
listed=$("${tests[@]}" --gtest_list_tests --gtest_filter="$filter" | grep -c '^  ')
[ "$listed" -eq "${#needing[@]}" ] && pass ||
  fail "$listed of the ${#needing[@]} tests named here exist: a name has changed"

# googletest_skipped HOW REASON [COMMAND-PREFIX...]: the tests run (through
# the prefix) and every one is skipped, with the reason.
googletest_skipped() {
  local how=$1 reason=$2 name block out code
  shift 2
  out=$("$@" "${tests[@]}" --gtest_filter="$filter" 2>&1)
  code=$?
  [ "$code" -eq 0 ] && pass || fail "$how: the run failed (code $code): $(grep -m 5 '^\[  FAILED' <<<"$out")"
  for name in "${needing[@]}"; do
    grep -qF "[  SKIPPED ] $name (" <<<"$out" || { fail "$how: $name was not skipped"; continue; }
    # Its own lines: the skip's place, then the reason (a test that cannot
    # run here for an earlier reason, as a dynamic binary under a
    # descriptor limit, gives that one).
    block=$(awk -v run="[ RUN      ] $name" -v end="[  SKIPPED ] $name (" \
      'index($0, run) == 1 { on = 1 } on { print } on && index($0, end) == 1 { exit }' <<<"$out")
    if grep -qF "$reason" <<<"$block"; then
      pass
    elif grep -A1 ': Skipped$' <<<"$block" | tail -n 1 | grep -q .; then
      echo "$how: $name: skipped for another reason: $(grep -A1 ': Skipped$' <<<"$block" | tail -n 1)"
      pass
    else
      fail "$how: $name was skipped without a reason"
    fi
  done
  grep -qF "$reason" <<<"$out" && pass || fail "$how: no test gave the reason: $reason"
}
# shell_tests_skipped HOW REASON [COMMAND-PREFIX...]: the shell tests in
# tmux panes end at once as skipped (77), with the reason.
shell_tests_skipped() {
  local how=$1 reason=$2 script out code
  shift 2
  for script in "terminal_test.sh $terminal_program" "job_control_test.sh $program"; do
    out=$(timeout 60 "$@" bash "$here/${script%% *}" "${script#* }" 2>&1)
    code=$?
    if [ "$code" -eq 77 ] && grep -qxF "SKIP: $reason" <<<"$out"; then
      pass
    elif [ "$code" -eq 77 ] && ! command -v tmux >/dev/null && grep -qx 'SKIP: tmux is not installed.*' <<<"$out"; then
      # The earlier reason, where there is no tmux at all (a minimal Debian).
      echo "$how: ${script%% *}: skipped for the earlier reason: $(grep -m1 '^SKIP: ' <<<"$out")"
      pass
    else
      fail "$how: ${script%% *} ended with $code, not skipped with the reason: $(head -n 5 <<<"$out")"
    fi
  done
}

reason='no terminal device can be opened here (openpty: No such file or directory), as in a chroot without devpts'
shell_reason='no terminal device can be opened here (/dev/ptmx: No such file or directory), as in a chroot without devpts'
googletest_skipped "HOURGATE_TEST_NO_TERMINAL=1" "$reason" env HOURGATE_TEST_NO_TERMINAL=1
shell_tests_skipped "HOURGATE_TEST_NO_TERMINAL=1" "$shell_reason" env HOURGATE_TEST_NO_TERMINAL=1

without=$here/programs/without_terminal_device.sh
if made=$(bash "$without" true 2>&1); then
  googletest_skipped "no devpts" "$reason" bash "$without"
  shell_tests_skipped "no devpts" "$shell_reason" bash "$without"
else
  skip "no mount namespace without a terminal device can be made here: $made"
fi
finish
