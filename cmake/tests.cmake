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

add_executable(hourgate_unit_tests
  timewindow/tokenizer_test.cc
  timewindow/field_value_test.cc
  timewindow/time_field_test.cc
  timewindow/window_test.cc
  platform/cp437_test.cc
  platform/program_name-win32_test.cc
  front/console_test.cc
  front/exit_status_test.cc
  front/hourgate_test.cc)
target_link_libraries(hourgate_unit_tests PRIVATE hourgate_front GTest::gtest_main)
# The test systems derive from the system interface, which has no RTTI.
target_compile_options(hourgate_unit_tests PRIVATE -fno-rtti)
if(NOT WIN32)
  target_sources(hourgate_unit_tests PRIVATE platform/zone-posix_test.cc
    platform/environment-posix_test.cc)
endif()

if(WIN32)
  # The exe and the zip as built: PE format, imports, no debug sections, no
  # time stamp, the version resource, the manifest, the same bytes from a
  # second build, and the zip's layout.
  add_test(NAME windows_exe_and_zip
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows_exe_test.sh
      ${CMAKE_OBJDUMP} $<TARGET_FILE:hourgate> ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
      ${PROJECT_VERSION} ${CMAKE_SIZEOF_VOID_P} ${CMAKE_TOOLCHAIN_FILE})
  if(NOT emulator)
    # Said in the test summary, not only at configure time.
    add_test(NAME windows_programs_run COMMAND sh -c
      "echo 'SKIP: no Wine for this target here: its programs are built, not run'; exit 77")
    set_tests_properties(windows_programs_run PROPERTIES SKIP_RETURN_CODE 77)
    return()
  endif()
  # Every Wine run of the suite uses a prefix of its own under the build,
  # made first, never the caller's.
  # No Mono or Gecko: nothing here needs them, and their installers ask.
  set(wine_env "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
  add_test(NAME wine_prefix COMMAND ${emulator} wineboot --init)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_env}")
  # One Wine start for the whole unit suite, not one a test.
  add_test(NAME windows_unit_tests COMMAND hourgate_unit_tests)
  # The program-name split against the C runtime's own argv[0].
  add_executable(hourgate_program_name_probe tests/program_name_probe.cc)
  target_include_directories(hourgate_program_name_probe PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(hourgate_program_name_probe PRIVATE -municode)
  add_test(NAME windows_program_name COMMAND hourgate_program_name_probe)
  # The built hourgate.exe under Wine: exact bytes, return codes, batch
  # files run by cmd.exe, and Wine's console in a terminal.
  add_test(NAME windows_end_to_end
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows_test.sh
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:hourgate> ${PROJECT_SOURCE_DIR}/tests)
  set_tests_properties(windows_unit_tests windows_program_name windows_end_to_end
    PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${wine_env}")
  set_tests_properties(windows_end_to_end PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

gtest_discover_tests(hourgate_unit_tests DISCOVERY_TIMEOUT 60)
# The layers point one way, and the core needs nothing but its own code and
# the memory functions.
add_test(NAME layers_point_one_way
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/layers_test.sh ${CMAKE_CXX_COMPILER}
    ${PROJECT_SOURCE_DIR})
add_test(NAME core_is_freestanding
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/freestanding_test.sh ${CMAKE_NM}
    $<TARGET_FILE:hourgate_timewindow> $<TARGET_FILE:hourgate_front>)
add_executable(hourgate_exit_probe tests/exit_status_probe.cc)
target_link_libraries(hourgate_exit_probe PRIVATE hourgate_front)
target_compile_definitions(hourgate_unit_tests PRIVATE
  HOURGATE_EXIT_PROBE="$<TARGET_FILE:hourgate_exit_probe>")
if(emulator)
  target_compile_definitions(hourgate_unit_tests PRIVATE HOURGATE_EMULATOR="${emulator_words}")
endif()

# End-to-end: the shipped binary, run as a separate process.
add_executable(hourgate_e2e_tests
  tests/e2e_test.cc tests/failure_test.cc tests/hostile_test.cc tests/process.cc)
target_link_libraries(hourgate_e2e_tests PRIVATE hourgate_platform GTest::gtest_main util)
target_compile_definitions(hourgate_e2e_tests PRIVATE HOURGATE_BINARY="$<TARGET_FILE:hourgate>"
  HOURGATE_TAIL_TABLE="${PROJECT_SOURCE_DIR}/tests/tail_table.txt")
add_dependencies(hourgate_e2e_tests hourgate)
if(emulator)
  target_compile_definitions(hourgate_e2e_tests PRIVATE HOURGATE_EMULATOR="${emulator_words}")
endif()
# The tests that cannot mean anything here are skipped, with the reason.
if(emulator)
  target_compile_definitions(hourgate_e2e_tests PRIVATE
    "HOURGATE_NO_ADDRESS_LIMIT=\"the emulator reserves an address space of its own\"")
elseif(HOURGATE_SANITIZE)
  target_compile_definitions(hourgate_e2e_tests PRIVATE
    "HOURGATE_NO_ADDRESS_LIMIT=\"a sanitized binary reserves its shadow memory\"")
endif()
if(emulator OR HOURGATE_SANITIZE OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # The emulator, and the dynamic loader of a binary that is not static,
  # need descriptors of their own, so a limit of three leaves the program
  # none to test with.
  target_compile_definitions(hourgate_e2e_tests PRIVATE
    "HOURGATE_NO_DESCRIPTOR_LIMIT=\"the emulator or the dynamic loader needs descriptors of its own\"")
endif()
# A copy of hourgate whose clock fails, as a 32-bit clock does past 2038.
add_executable(hourgate_clock_fails main.cc tests/clock_fails.cc)
target_link_libraries(hourgate_clock_fails PRIVATE hourgate_front)
target_link_options(hourgate_clock_fails PRIVATE
  -Wl,--wrap=clock_gettime -Wl,--wrap=__clock_gettime64)
target_compile_definitions(hourgate_e2e_tests PRIVATE
  HOURGATE_CLOCK_FAILS_BINARY="$<TARGET_FILE:hourgate_clock_fails>")
add_dependencies(hourgate_e2e_tests hourgate_clock_fails)
gtest_discover_tests(hourgate_e2e_tests DISCOVERY_TIMEOUT 60)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The clock and the zone are read through the 64-bit time calls.
  add_test(NAME time_calls_are_64_bit
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/time64_test.sh ${CMAKE_NM}
      $<TARGET_FILE:hourgate_platform>)
endif()

# The shell tests start "hourgate" from this folder: the binary itself, or
# a script that starts it through the emulator.
set(run_dir ${CMAKE_BINARY_DIR}/run)
list(JOIN emulator " " emulator_line)
file(GENERATE OUTPUT ${run_dir}/hourgate
  CONTENT "#!/bin/sh\nexec ${emulator_line} $<TARGET_FILE:hourgate> \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)

add_test(NAME terminal_screens
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/terminal_test.sh ${run_dir}/hourgate)
add_test(NAME readme_shell_example
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/readme_example_test.sh
    ${run_dir} ${PROJECT_SOURCE_DIR}/README.md)

# Start-up cost: instruction counts are stable under load, so they are a
# check; wall time and memory stay in the benchmark's table. An emulated
# binary cannot be counted, so there the check is not registered.
if(emulator)
  set(startup_skip "an emulated binary's instructions are the emulator's")
elseif(HOURGATE_SANITIZE)
  set(startup_skip "a sanitized binary is no product")
else()
  set(startup_skip "")
endif()
add_test(NAME startup_instructions
  COMMAND ${CMAKE_COMMAND} -E env "CC=${CMAKE_C_COMPILER}" "CXX=${CMAKE_CXX_COMPILER}"
    "HOURGATE_SKIP=${startup_skip}"
    bash ${PROJECT_SOURCE_DIR}/bench/startup.sh --check --instructions-only
    $<TARGET_FILE:hourgate>)

# The packages: what they hold, what lintian and rpmlint say, and the binary
# run from each. A sanitized build is no product (its binary is linked
# dynamically): there the test says so and is skipped.
if(HOURGATE_SANITIZE)
  add_test(NAME install_and_package COMMAND sh -c
    "echo 'SKIP: a sanitized build makes no packages'; exit 77")
else()
  add_test(NAME install_and_package
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install_test.sh
      ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} "${emulator_line}")
endif()
set_tests_properties(terminal_screens startup_instructions install_and_package
  PROPERTIES SKIP_RETURN_CODE 77)
