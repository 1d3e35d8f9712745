#!/usr/bin/env bash
# The package checks of tests/packaging/install_test.sh on the product built as a
# distribution builds it: this build's compilers, a distribution's flags
# (tests/lib/distribution_flags.sh) exported to the build and to the checks,
# linked dynamically, configured as that distribution's CMake helper
# configures (debhelper's build type None; Fedora's %cmake, whose release
# flags are -DNDEBUG alone). The source release's debhelper and Fedora
# builds skip these checks in their own suites: they are made here, once.
#   distribution_package_test.sh debian|fedora BUILD_DIR SOURCE_DIR VERSION
set -u
distribution=$1
build=$2
source_dir=$3
version=$4
source "$source_dir/tests/lib/common.sh"
source "$source_dir/tests/lib/distribution_flags.sh"
if [ "$distribution" = debian ] && ! command -v dpkg-buildflags >/dev/null; then
  echo "SKIP: dpkg-buildflags is not installed (Debian package dpkg-dev): no build with Debian's flags"
  exit 77
fi
work_folder work
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
compiler=gcc
"$(cached CMAKE_CXX_COMPILER)" --version | grep -q clang && compiler=clang
# dpkg-buildflags maps the folder it is run in: the source folder.
(cd "$source_dir" && distribution_flags "$distribution" "$compiler" &&
  declare -p flags_c flags_cxx flags_ld) >"$work/flags.sh" ||
  { fail "no flags of $distribution"; finish; exit; }
source "$work/flags.sh"
flags=(CFLAGS="$flags_c" CXXFLAGS="$flags_cxx" LDFLAGS="$flags_ld")
configuration=(-DCMAKE_BUILD_TYPE=None)
[ "$distribution" = fedora ] && configuration=(-DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS_RELEASE:STRING=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE:STRING=-DNDEBUG)
folder=$work/$distribution
if env "${flags[@]}" cmake -S "$source_dir" -B "$folder" \
     -DCMAKE_C_COMPILER="$(cached CMAKE_C_COMPILER)" -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
     "${configuration[@]}" -DHOURGATE_TESTS=OFF -DHOURGATE_STATIC=OFF >"$work/build.log" 2>&1 &&
   env "${flags[@]}" cmake --build "$folder" --target hourgate hourgate_package_files -j4 \
     >>"$work/build.log" 2>&1; then
  pass
else
  fail "the build with $distribution's flags failed:"; tail -n 15 "$work/build.log"; finish; exit
fi
grep -qF -- "$flags_cxx" "$folder/CMakeCache.txt" && pass ||
  fail "the build was not configured with $distribution's flags: $(grep '^CMAKE_CXX_FLAGS:' "$folder/CMakeCache.txt")"
package_checks "the build with $distribution's flags" "$folder" "$source_dir" "$version"
finish
