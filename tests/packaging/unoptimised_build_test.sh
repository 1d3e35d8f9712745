#!/usr/bin/env bash
# An unoptimised build (-O0, as a debugging build makes it) still links
# with the C library alone and gives its verdict: its vtables name
# __cxa_pure_virtual, which the C++ runtime would define, and the program
# defines it itself (runtime_hooks-posix.cc). Left undefined, the weak
# reference links all the same, to address 0, and a pure virtual call
# would jump there instead of ending by SIGABRT: so the test asks nm.
#   unoptimised_build_test.sh SOURCE_DIR NM C_COMPILER CXX_COMPILER
set -u
source_dir=$1
nm=$2
cc=$3
cxx=$4
source "$(dirname "$0")/../lib/common.sh"
work_folder work
# The flags given whole, so that none exported for the outer build (a
# distribution's -O2) turns the build back into an optimised one.
if ! log=$(cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS=-O0 -DCMAKE_CXX_FLAGS=-O0 -DCMAKE_C_FLAGS_DEBUG="-g -O0" \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O0" -DBUILD_TESTING=OFF 2>&1 &&
    cmake --build "$work/build" --target hourgate -j2 2>&1); then
  echo "FAIL: the -O0 build failed:"
  tail -n 20 <<<"$log"
  exit 1
fi
pass
program=$work/build/hourgate
"$program" 00:00 23:59 > "$work/out"
code=$?
[ "$code" = 1 ] && pass || fail "the -O0 program answered $code, not 1"
[ "$(cat "$work/out")" = "" ] && pass || fail "the -O0 program wrote: $(head -c 200 "$work/out")"
grep -q -- '-O0' "$work/build/CMakeFiles/hourgate_platform.dir/flags.make" && pass ||
  fail "the nested build was not given -O0"
symbols=$("$nm" "$program" 2>/dev/null)
# The interface's vtable is there, so its pure slots are.
grep -q ' _ZTVN8hourgate6SystemE$' <<<"$symbols" && pass ||
  fail "no vtable of System in the -O0 program: nothing here names __cxa_pure_virtual"
grep -q ' [Tt] __cxa_pure_virtual$' <<<"$symbols" && pass ||
  fail "the -O0 program does not define __cxa_pure_virtual: $(grep __cxa_pure_virtual <<<"$symbols")"
# Linked by the C compiler, the program has no C++ runtime library: what
# it carries of std:: is the headers' inline code, which -O0 leaves out of
# line; exception support would come only from the library.
runtime=$(grep -E ' (__gxx_personality_v0|__cxa_throw|__cxa_begin_catch)$' <<<"$symbols")
[ -z "$runtime" ] && pass || fail "the -O0 program carries C++ runtime code: $runtime"
finish
