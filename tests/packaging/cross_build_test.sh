#!/usr/bin/env bash
# A cross build as a distribution makes it (dpkg-buildpackage -a arm64):
# the target named by CMAKE_SYSTEM_NAME and the cross compilers, no
# toolchain file and no emulator, so nothing built can run here. It
# configures, and builds the test programs, since their tests are listed
# when ctest runs (DISCOVERY_MODE PRE_TEST), never by a build step. The
# flags in this build's environment (a distribution's CFLAGS, CXXFLAGS,
# CPPFLAGS and LDFLAGS, exported to its test step) are the host
# compiler's, such as x86-64's -fcf-protection: the cross build takes none
# of them.
#   cross_build_test.sh SOURCE_DIR
set -u
source_dir=$1
source "$source_dir/tests/lib/common.sh"
command -v aarch64-linux-gnu-g++ >/dev/null ||
  { echo "SKIP: no arm64 cross compiler here (Debian package g++-aarch64-linux-gnu)"; exit 77; }
[ -f /usr/src/googletest/CMakeLists.txt ] ||
  { echo "SKIP: no GoogleTest sources to build for arm64 (Debian package googletest)"; exit 77; }
work_folder work
cross=$work/arm64
for variable in CFLAGS CXXFLAGS CPPFLAGS LDFLAGS; do unset "$variable"; done
if cmake -S "$source_dir" -B "$cross" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
     -DCMAKE_C_COMPILER=aarch64-linux-gnu-gcc -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ \
     -DCMAKE_BUILD_TYPE=None -DHOURGATE_STATIC=OFF >"$work/log" 2>&1; then
  pass
else
  fail "the cross build does not configure:"; tail -n 15 "$work/log"; finish; exit
fi
steps=$(grep -l GoogleTestAddTests "$cross"/CMakeFiles/*/build.make 2>/dev/null)
[ -z "$steps" ] && pass || fail "a build step lists tests by running a built program: $steps"
if cmake --build "$cross" --target hourgate hourgate_unit_tests -j4 >>"$work/log" 2>&1; then
  pass
else
  fail "the cross build failed:"; grep -E 'error|Error' "$work/log" | head -n 15
fi
file "$cross/hourgate" | grep -q 'ARM aarch64' && pass || fail "the binary is not arm64's: $(file "$cross/hourgate")"
finish
