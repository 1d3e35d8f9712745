# The Windows build's checks: the exe and the zip as built, then, where
# Wine runs the target, the unit suite, the program-name rule, the exact
# bytes and codes, batch files and the console, in a Wine prefix of the
# suite's own.
# The exe and the zip as built: PE format, imports, no debug sections, no
# time stamp, the version resource, the manifest, the same bytes from a
# second build, and the zip's layout.
add_test(NAME windows_exe_and_zip
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/windows_exe_test.sh
    ${CMAKE_OBJDUMP} $<TARGET_FILE:hourgate> ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
    ${HOURGATE_VERSION} ${CMAKE_SIZEOF_VOID_P} ${CMAKE_TOOLCHAIN_FILE})
# It builds the program again: labelled as the packages' tests are.
set_tests_properties(windows_exe_and_zip PROPERTIES LABELS packaging)
if(NOT emulator)
  # Said in the test summary, not only at configure time.
  add_test(NAME windows_programs_run COMMAND sh -c
    "echo 'SKIP: no Wine for this target here: its programs are built, not run'; exit 77")
  set_tests_properties(windows_programs_run PROPERTIES SKIP_RETURN_CODE 77)
  return()  # from this file only
endif()
# Every Wine run of the suite uses a prefix of its own under the build,
# made first, never the caller's, and one wineserver, kept up from the
# first Windows test to the last (tests/windows/wine_server.sh).
# No Mono or Gecko: nothing here needs them, and their installers ask.
set(wine_env "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
get_filename_component(wine_folder "${emulator}" DIRECTORY)
find_program(WINESERVER NAMES wineserver HINTS "${wine_folder}" NO_CACHE)
if(NOT WINESERVER)
  set(WINESERVER wineserver)  # said by the fixture's failure
endif()
add_test(NAME wine_prefix
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/wine_server.sh start ${emulator} ${WINESERVER})
add_test(NAME wine_server_end
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/wine_server.sh stop ${WINESERVER})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_env}")
set_tests_properties(wine_server_end PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_env}")
# One Wine start for the whole unit suite, not one a test.
add_test(NAME windows_unit_tests COMMAND hourgate_unit_tests)
# The program-name split against the C runtime's own argv[0].
add_executable(hourgate_program_name_probe tests/windows/program_name_probe.cc)
target_include_directories(hourgate_program_name_probe PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(hourgate_program_name_probe PRIVATE -municode)
add_test(NAME windows_program_name COMMAND hourgate_program_name_probe)
# No best-fit reading of the command line: a parent passes look-alikes
# through CreateProcessW.
add_executable(hourgate_best_fit_probe tests/windows/best_fit_probe.cc)
target_link_options(hourgate_best_fit_probe PRIVATE -municode)
add_test(NAME windows_no_best_fit COMMAND hourgate_best_fit_probe $<TARGET_FILE:hourgate>)
# Ctrl+C at chosen moments of a run on Wine's console: the console's mode
# and colour come back every time.
add_executable(hourgate_break_probe tests/windows/break_probe.cc)
target_link_options(hourgate_break_probe PRIVATE -municode)
add_test(NAME windows_break_restores_console
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/windows_break_test.sh
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:hourgate_break_probe> $<TARGET_FILE:hourgate>)
# The built hourgate.exe under Wine: exact bytes, return codes, batch
# files run by cmd.exe, and Wine's console in a terminal, its rows also
# read back from the console itself.
add_executable(hourgate_console_rows_probe tests/windows/console_rows_probe.cc)
target_link_options(hourgate_console_rows_probe PRIVATE -municode)
add_test(NAME windows_end_to_end
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/windows_test.sh
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:hourgate> ${PROJECT_SOURCE_DIR}/tests
    $<TARGET_FILE:hourgate_console_rows_probe>)
# The documents' batch examples, as printed, run by cmd.exe, with
# hourgate.exe and with a stand-in that ends with a code of no verdict.
add_executable(hourgate_stand_in tests/windows/stand_in.cc)
add_test(NAME windows_documented_examples
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/windows_doc_examples_test.sh
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:hourgate> ${PROJECT_SOURCE_DIR}
    $<TARGET_FILE:hourgate_stand_in>)
add_test(NAME windows_faketime
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/windows_faketime_test.sh
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:hourgate>)
set_tests_properties(windows_unit_tests windows_program_name windows_end_to_end
  windows_no_best_fit windows_faketime windows_break_restores_console windows_documented_examples
  PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${wine_env}")
set_tests_properties(windows_end_to_end windows_faketime windows_break_restores_console
  PROPERTIES SKIP_RETURN_CODE 77)
# The tests share only the prefix, which Wine serves to many processes at
# once, so they run in parallel (the test preset's jobs); the two that
# draw Wine's console in a terminal and read it back run alone.
set_tests_properties(windows_end_to_end windows_break_restores_console
  PROPERTIES RUN_SERIAL ON)
