#!/usr/bin/env bash
# Makes the source release, hourgate-VERSION.tar.gz, in the build folder
# (`dist`), once, for the tests that build from it: source_release,
# debhelper_build and fedora_build only read it, so they run side by side.
#   source_tarball_test.sh BUILD_DIR SOURCE_DIR
set -u
source "$2/tests/lib/common.sh"
skip_without_release_history "$2"
cmake --build "$1" --target dist
