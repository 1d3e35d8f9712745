# The unit tests, beside their code as x_test.cc, in one program; off
# Windows its tests are registered one by one, on Windows (under Wine) by
# tests_windows.cmake. Also the checks on the code itself: the layers point
# one way, and the core needs nothing of a C++ runtime.
add_executable(hourgate_unit_tests ${HOURGATE_UNIT_TEST_SOURCES})
target_link_libraries(hourgate_unit_tests PRIVATE ${HOURGATE_TEST_FRONT} GTest::gtest_main)
# The test systems derive from the system interface, which has no RTTI.
target_compile_options(hourgate_unit_tests PRIVATE -fno-rtti)
if(NOT WIN32)
  target_sources(hourgate_unit_tests PRIVATE ${HOURGATE_POSIX_UNIT_TEST_SOURCES})
  # Code page 437 as the build host's iconv program has it
  # (cmake/cp437_reference.cmake).
  include(${CMAKE_CURRENT_LIST_DIR}/cp437_reference.cmake)
  hourgate_cp437_reference(${CMAKE_CURRENT_BINARY_DIR}/tests/cp437_reference.h)
  target_include_directories(hourgate_unit_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tests)
else()
  target_sources(hourgate_unit_tests PRIVATE ${HOURGATE_WIN32_UNIT_TEST_SOURCES})
endif()

if(NOT WIN32)
  # The exit status of a real process: a probe built like the product (the
  # system interface has no RTTI) that the unit tests start.
  add_executable(hourgate_exit_probe tests/programs/exit_status_probe.cc)
  target_link_libraries(hourgate_exit_probe PRIVATE hourgate_front)
  target_compile_options(hourgate_exit_probe PRIVATE ${HOURGATE_CORE_OPTIONS})
  if(HOURGATE_MUSL)
    hourgate_musl_program(hourgate_exit_probe)
  endif()
  target_compile_definitions(hourgate_unit_tests PRIVATE
    HOURGATE_EXIT_PROBE="$<TARGET_FILE:hourgate_exit_probe>")
  if(emulator)
    target_compile_definitions(hourgate_unit_tests PRIVATE HOURGATE_EMULATOR="${emulator_words}")
  endif()
  # Listed when ctest runs, never at build time: a cross build may have no
  # way to run the target's programs while it builds.
  gtest_discover_tests(hourgate_unit_tests DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  # The layers point one way, and the core needs nothing but its own code and
  # the memory functions.
  add_test(NAME layers_point_one_way
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/layers_test.sh ${CMAKE_CXX_COMPILER}
      ${PROJECT_SOURCE_DIR} ${HOURGATE_PLATFORM_SHARED_SOURCES}
      ${HOURGATE_PLATFORM_ZONE_SOURCES} ${HOURGATE_POSIX_SOURCES})
  if(HOURGATE_SANITIZE OR HOURGATE_FUZZ)
    add_test(NAME core_is_freestanding COMMAND sh -c
      "echo 'SKIP: sanitized code calls the sanitizers at every step'; exit 77")
  else()
    add_test(NAME core_is_freestanding
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/freestanding_test.sh ${CMAKE_NM}
        $<TARGET_FILE:hourgate_timewindow> $<TARGET_FILE:hourgate_front>)
  endif()
  set_tests_properties(core_is_freestanding PROPERTIES SKIP_RETURN_CODE 77)
  # And the program as linked needs no C++ runtime library.
  if(HOURGATE_SANITIZE OR HOURGATE_FUZZ)
    add_test(NAME program_needs_no_cxx_runtime COMMAND sh -c
      "echo 'SKIP: the sanitizers link their C++ runtime into the program'; exit 77")
  else()
    add_test(NAME program_needs_no_cxx_runtime
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/no_cxx_runtime_test.sh ${CMAKE_READELF} ${CMAKE_NM}
        $<TARGET_FILE:hourgate>)
  endif()
  set_tests_properties(program_needs_no_cxx_runtime PROPERTIES SKIP_RETURN_CODE 77)
  # And so does an unoptimised build of it, made here with the same
  # compilers (once, in the native build).
  if(NOT CMAKE_CROSSCOMPILING AND NOT HOURGATE_MUSL AND NOT HOURGATE_SANITIZE
     AND NOT HOURGATE_FUZZ AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    hourgate_add_test_once(unoptimised_build_links_alone
      bash ${PROJECT_SOURCE_DIR}/tests/packaging/unoptimised_build_test.sh ${PROJECT_SOURCE_DIR}
        ${CMAKE_NM} ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
    set_tests_properties(unoptimised_build_links_alone PROPERTIES LABELS packaging)
  endif()
endif()

# The Windows console's character classes against Unicode's own data files,
# regenerated and compared (platform/win32/unicode_ranges-win32.py).
# Likewise GB18030's four-byte runs against Python's own codec
# (platform/win32/gb18030_ranges-win32.py).
find_program(PYTHON3 python3)
if(PYTHON3)
  add_test(NAME unicode_ranges_match_the_data
    COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/platform/win32/unicode_ranges-win32.py --check)
  add_test(NAME gb18030_ranges_match_the_codec
    COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/platform/win32/gb18030_ranges-win32.py --check)
else()
  foreach(name unicode_ranges_match_the_data gb18030_ranges_match_the_codec)
    add_test(NAME ${name} COMMAND sh -c
      "echo 'SKIP: python3 is not installed (Debian package python3)'; exit 77")
  endforeach()
endif()
set_tests_properties(unicode_ranges_match_the_data gb18030_ranges_match_the_codec
  PROPERTIES SKIP_RETURN_CODE 77)
