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
for name in "${needing[@]}"; do
  grep -qF "[  SKIPPED ] $name (" <<<"$out" && pass || fail "$name was not skipped"
done
reasons=$(grep -c 'no terminal device can be opened here (openpty: No such file or directory), as in a chroot without devpts' <<<"$out")
[ "$reasons" -ge "${#needing[@]}" ] && pass ||
  fail "the reason was given $reasons times for ${#needing[@]} skipped tests"
finish
