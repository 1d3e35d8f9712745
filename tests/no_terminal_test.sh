#!/usr/bin/env bash
# Where no terminal device can be had (openpty fails, as in a chroot
# without devpts), the tests that need one are skipped with the reason,
# never failed with empty output. Every terminal is made to fail so
# (HOURGATE_TEST_NO_TERMINAL=1) for the tests that take one.
#   no_terminal_test.sh [EMULATOR...] E2E_TESTS
set -u
tests=("$@")
source "$(dirname "$0")/lib.sh"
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
out=$(HOURGATE_TEST_NO_TERMINAL=1 "${tests[@]}" --gtest_filter="$filter" 2>&1)
code=$?
[ "$code" -eq 0 ] && pass || fail "the run failed (code $code): $(grep -m 5 '^\[  FAILED' <<<"$out")"
reason='no terminal device can be opened here (openpty: No such file or directory), as in a chroot without devpts'
for name in "${needing[@]}"; do
  grep -qF "[  SKIPPED ] $name (" <<<"$out" || { fail "$name was not skipped"; continue; }
  # Its own lines: the skip's place, then the reason (a test that cannot
  # run here for an earlier reason, as a dynamic binary under a
  # descriptor limit, gives that one).
  block=$(awk -v run="[ RUN      ] $name" -v end="[  SKIPPED ] $name (" \
    'index($0, run) == 1 { on = 1 } on { print } on && index($0, end) == 1 { exit }' <<<"$out")
  if grep -qF "$reason" <<<"$block"; then
    pass
  elif grep -A1 ': Skipped$' <<<"$block" | tail -n 1 | grep -q .; then
    echo "$name: skipped for another reason: $(grep -A1 ': Skipped$' <<<"$block" | tail -n 1)"
    pass
  else
    fail "$name was skipped without a reason"
  fi
done
grep -qF "$reason" <<<"$out" && pass || fail "no test gave the reason: $reason"
finish
