# The test suite: unit tests beside their code, end-to-end tests of the
# built binary, the terminal, the README's example and the packages. In a
# cross build every test that starts a built program starts it through
# CMAKE_CROSSCOMPILING_EMULATOR.

if(CMAKE_CROSSCOMPILING)
  # No GoogleTest is installed for the target: build it from the sources
  # that Debian's googletest package ships.
  if(EXISTS /usr/src/googletest/CMakeLists.txt)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest_main)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  endif()
else()
  find_package(GTest)
endif()
if(NOT TARGET GTest::gtest_main)
  set(reason "GoogleTest was not found when this build was configured, so no test was built: install it (Debian package libgtest-dev, or googletest) and configure again.")
  message(WARNING "${reason} hourgate itself builds.")
  add_test(NAME googletest_missing
    COMMAND ${CMAKE_COMMAND} "-DREASON=${reason}" -P ${PROJECT_SOURCE_DIR}/cmake/fail.cmake)
  return()
endif()
include(GoogleTest)

set(emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
string(REPLACE ";" "|" emulator_words "${emulator}")

# Every test source in the tree is in a list of cmake/sources.cmake, which
# the test programs are built from: a test file left out of them would
# never run and never fail.
add_test(NAME every_test_source_is_built
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    "-DBUILT=${HOURGATE_UNIT_TEST_SOURCES};${HOURGATE_POSIX_UNIT_TEST_SOURCES};${HOURGATE_WIN32_UNIT_TEST_SOURCES};${HOURGATE_BLACKBOX_TEST_SOURCES}"
    -P ${PROJECT_SOURCE_DIR}/cmake/check_test_sources.cmake)

# The source release's own builds (source_release, debhelper_build and
# fedora_build) configure it with HOURGATE_OUTER_SUITE in the environment,
# naming the build folder of the suite that runs them. Such a nested build
# tests what differs there: its flags, its tree, no git history. A test that
# the outer suite runs once on the same sources, whatever this build's flags
# (it builds with flags of its own, or its package checks are given each
# distribution's flags there), is skipped, with the reason.
set(HOURGATE_OUTER_SUITE "$ENV{HOURGATE_OUTER_SUITE}" CACHE STRING
  "The build folder of the suite this build is nested in, if any")
# hourgate_add_test_once(NAME COMMAND...): add_test, or its skip in a
# nested build. The command's words are passed on one by one, quoted, so
# that an empty one (no emulator) stays a word.
function(hourgate_add_test_once name)
  if(HOURGATE_OUTER_SUITE)
    add_test(NAME ${name} COMMAND sh -c "echo \"SKIP: $1\"; exit 77" sh
      "the suite of ${HOURGATE_OUTER_SUITE}, which built this source release, runs ${name} once on the same sources")
  else()
    set(words "")
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE 1 ${last})
      string(APPEND words " [==[${ARGV${index}}]==]")
    endforeach()
    cmake_language(EVAL CODE "add_test(NAME ${name} COMMAND ${words})")
  endif()
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# By concern: the unit tests beside their code, then the Windows build's
# checks under Wine, or the built binary run as a process and the packages.
include(${CMAKE_CURRENT_LIST_DIR}/tests_unit.cmake)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/tests_windows.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/tests_blackbox.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/tests_packages.cmake)
endif()
