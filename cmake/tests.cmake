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

# By concern: the unit tests beside their code, then the Windows build's
# checks under Wine, or the built binary run as a process and the packages.
include(${CMAKE_CURRENT_LIST_DIR}/tests_unit.cmake)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/tests_windows.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/tests_blackbox.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/tests_packages.cmake)
endif()
