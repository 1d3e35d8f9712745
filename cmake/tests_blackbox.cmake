# The built binary run as a process: end-to-end and hostile-environment
# tests, the 64-bit time calls, the terminal, the README's example, and
# the start-up cost. In a cross build every program starts through
# CMAKE_CROSSCOMPILING_EMULATOR.

# End-to-end: the shipped binary, run as a separate process.
add_executable(hourgate_e2e_tests ${HOURGATE_BLACKBOX_TEST_SOURCES})
target_link_libraries(hourgate_e2e_tests PRIVATE ${HOURGATE_TEST_PLATFORM} GTest::gtest_main util)
target_compile_definitions(hourgate_e2e_tests PRIVATE HOURGATE_BINARY="$<TARGET_FILE:hourgate>"
  HOURGATE_TAIL_TABLE="${PROJECT_SOURCE_DIR}/tests/data/tail_table.txt"
  HOURGATE_USAGE_TEXT="${PROJECT_SOURCE_DIR}/tests/data/usage.txt"
  HOURGATE_TZ_AT="${PROJECT_SOURCE_DIR}/tests/programs/tz_at.sh")
add_dependencies(hourgate_e2e_tests hourgate)
# The C library the program is linked with, and its machine: the limit
# floors the man page gives are theirs.
target_compile_definitions(hourgate_e2e_tests PRIVATE HOURGATE_PROGRAM_LIBC="${HOURGATE_LIBC}"
  HOURGATE_PROGRAM_PROCESSOR="${CMAKE_SYSTEM_PROCESSOR}")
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
elseif(NOT HOURGATE_LINKED_STATICALLY)
  target_compile_definitions(hourgate_e2e_tests PRIVATE
    "HOURGATE_NO_ADDRESS_LIMIT=\"a dynamic binary's loader maps the shared libraries first\"")
endif()
if(emulator OR NOT HOURGATE_LINKED_STATICALLY OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # The emulator, and the dynamic loader of a binary that is not static,
  # need descriptors of their own, so a limit of three leaves the program
  # none to test with.
  target_compile_definitions(hourgate_e2e_tests PRIVATE
    "HOURGATE_NO_DESCRIPTOR_LIMIT=\"the emulator or the dynamic loader needs descriptors of its own\"")
endif()
# A copy of hourgate whose clock fails, as a 32-bit clock does past 2038.
hourgate_product_program(hourgate_clock_fails main.cc tests/programs/clock_fails.cc)
target_link_options(hourgate_clock_fails PRIVATE
  -Wl,--wrap=clock_gettime -Wl,--wrap=__clock_gettime64)
if(HOURGATE_MUSL)
  hourgate_musl_program(hourgate_clock_fails)
endif()
target_compile_definitions(hourgate_e2e_tests PRIVATE
  HOURGATE_CLOCK_FAILS_BINARY="$<TARGET_FILE:hourgate_clock_fails>")
add_dependencies(hourgate_e2e_tests hourgate_clock_fails)
# Listed when ctest runs, never at build time: a cross build may have no
# way to run the target's programs while it builds.
gtest_discover_tests(hourgate_e2e_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)

# Without a terminal device the tests that need one are skipped, with the
# reason.
add_test(NAME tests_without_a_terminal_skip
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/no_terminal_test.sh ${CMAKE_BINARY_DIR}/run/hourgate
    $<TARGET_FILE:hourgate> ${emulator} $<TARGET_FILE:hourgate_e2e_tests>)
set_tests_properties(tests_without_a_terminal_skip PROPERTIES SKIP_RETURN_CODE 77)

# The zone is read by the program itself, never by the C library.
add_test(NAME zone_read_by_the_program
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/own_zone_test.sh ${CMAKE_NM}
    $<TARGET_FILE:hourgate_platform>)

# The system's zone in a root of its own, as a container has it: the
# binary alone in it, so a static one started without an emulator.
if(emulator)
  set(system_zone_skip "the emulator is not in the root the binary runs in")
elseif(NOT HOURGATE_LINKED_STATICALLY OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(system_zone_skip "a binary that is not static needs its libraries in the root it runs in")
else()
  set(system_zone_skip "")
endif()
add_test(NAME system_zone_states
  COMMAND ${CMAKE_COMMAND} -E env "HOURGATE_SKIP=${system_zone_skip}"
    bash ${PROJECT_SOURCE_DIR}/tests/system_zone_test.sh $<TARGET_FILE:hourgate>)
set_tests_properties(system_zone_states PROPERTIES SKIP_RETURN_CODE 77)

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
  CONTENT "#!/bin/sh\nexec ${emulator_line} '$<TARGET_FILE:hourgate>' \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)

add_test(NAME terminal_screens
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/terminal_test.sh ${run_dir}/hourgate)
# Ctrl-Z in an interactive shell: a stop by SIGTSTP (148). An emulator
# stops its guest by SIGSTOP whatever the guest raises.
if(emulator)
  add_test(NAME shell_job_control COMMAND sh -c
    "echo 'SKIP: the emulator stops a program by SIGSTOP, whatever it raises'; exit 77")
else()
  add_test(NAME shell_job_control
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/job_control_test.sh $<TARGET_FILE:hourgate>)
endif()
set_tests_properties(shell_job_control PROPERTIES SKIP_RETURN_CODE 77)
# Every example of the README and the man page, as printed, under set -e
# in dash and bash; the zips' batch blocks are the documents' examples.
hourgate_add_test_once(documented_examples
  bash ${PROJECT_SOURCE_DIR}/tests/doc_examples_test.sh ${run_dir} ${PROJECT_SOURCE_DIR})
# Every relative link and file name the documents give is in the tree.
add_test(NAME document_links
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/doc_links_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(document_links PROPERTIES SKIP_RETURN_CODE 77)
# The zips' texts in the form a Windows console or a DOS screen shows.
add_test(NAME zip_texts_form
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/zip_text_form_test.sh --sources
    packaging/windows/README.TXT packaging/windows/HOURGATE.TXT
    packaging/dos/README.TXT packaging/dos/HOURGATE.TXT LICENSE
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})

# Start-up cost: instruction counts are stable under load, so they are a
# check; wall time and memory stay in the benchmark's table. An emulated
# binary cannot be counted, so there the check is not registered.
if(emulator)
  set(startup_skip "an emulated binary's instructions are the emulator's")
elseif(HOURGATE_SANITIZE)
  set(startup_skip "a sanitized binary is no product")
elseif(NOT HOURGATE_LINKED_STATICALLY)
  set(startup_skip "a dynamic binary starts with the dynamic loader, and the floor is a static program")
elseif(HOURGATE_MUSL)
  set(startup_skip "the floor here is a glibc program; bench/startup.sh measures the musl binary against musl's own floor")
else()
  set(startup_skip "")
endif()
# The limits hold on 32-bit x86 as well, whose code and C library take more
# instructions for the same steps, the floor's among them: in cron's
# environment, where the check runs, hourgate takes 1.14 and 1.24 times
# the floor there, 1.13 and 1.27 on x86-64.
set(startup_limits "")
add_test(NAME startup_instructions
  COMMAND ${CMAKE_COMMAND} -E env "CC=${CMAKE_C_COMPILER}" "CXX=${CMAKE_CXX_COMPILER}"
    "HOURGATE_SKIP=${startup_skip}" "HOURGATE_STARTUP_LIMITS=${startup_limits}"
    bash ${PROJECT_SOURCE_DIR}/bench/startup.sh --check --instructions-only
    $<TARGET_FILE:hourgate>)
set_tests_properties(terminal_screens startup_instructions PROPERTIES SKIP_RETURN_CODE 77)

if(HOURGATE_MUSL)
  # The musl binary against a glibc one built from the same sources, both
  # with a clock fixed at the instant the test gives: the same bytes and
  # codes, and the same local time, for every form of TZ.
  add_executable(hourgate_fixed_clock main.cc tests/programs/fixed_clock.cc)
  add_executable(hourgate_fixed_clock_glibc main.cc tests/programs/fixed_clock.cc)
  target_link_libraries(hourgate_fixed_clock PRIVATE hourgate_front)
  target_link_libraries(hourgate_fixed_clock_glibc PRIVATE ${HOURGATE_TEST_FRONT})
  hourgate_musl_program(hourgate_fixed_clock)
  target_link_options(hourgate_fixed_clock_glibc PRIVATE -static)
  foreach(program hourgate_fixed_clock hourgate_fixed_clock_glibc)
    target_compile_options(${program} PRIVATE ${HOURGATE_CORE_OPTIONS})
    target_link_options(${program} PRIVATE -Wl,--wrap=clock_gettime -Wl,--wrap=__clock_gettime64)
  endforeach()
  add_test(NAME same_as_glibc
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/libc_parity_test.sh
      $<TARGET_FILE:hourgate_fixed_clock_glibc> $<TARGET_FILE:hourgate_fixed_clock>
      "${emulator_line}")
  # Some two thousand runs, each through the emulator in a cross build:
  # minutes on a busy machine, more than the presets' default allows.
  set_tests_properties(same_as_glibc PROPERTIES TIMEOUT 900)

  # The musl build is musl's: its start-up is in the binary, and nothing of
  # glibc's (its dynamic-linker and IRELATIVE machinery) is.
  add_test(NAME linked_with_musl COMMAND bash -c
    "symbols=$(\"$0\" \"$1\") && grep -q ' T __init_libc$' <<<\"$symbols\" && ! grep -Eq ' (_dl_relocate_static_pie|__libc_setup_tls|_IO_stdin_used)$' <<<\"$symbols\""
    ${CMAKE_NM} $<TARGET_FILE:hourgate>)
  # And nothing of glibc is opened on the way: a library the link names by
  # itself (-lm) is musl's.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    add_test(NAME musl_link_opens_no_glibc
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/musl_link_test.sh ${CMAKE_BINARY_DIR}
        /usr/lib/${HOURGATE_MUSL_TRIPLE} ${libgcc} hourgate hourgate_clock_fails hourgate_fixed_clock)
  else()
    add_test(NAME musl_link_opens_no_glibc COMMAND sh -c
      "echo 'SKIP: the link lines are read from the Makefiles generator link.txt files'; exit 77")
  endif()
  set_tests_properties(musl_link_opens_no_glibc PROPERTIES SKIP_RETURN_CODE 77)
endif()
