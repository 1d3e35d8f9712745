# Code page 437's bytes 80h to FFh as the build host's own iconv program
# converts them, for the unit test that compares the program's table with
# a system's (platform/cp437_test.cc): written at configure time into
# OUT, a header that defines HOURGATE_HOST_CP437 (the 128 UTF-16 values),
# or HOURGATE_HOST_CP437_MISSING with the reason none could be made.
# The host's program loads its own C library's converters. A test program
# that converted in its own process would load the converter modules of
# whatever C library is installed for its target: on a cross builder's
# machine (libc6:arm64 installed as multiarch) those of another build of
# glibc than the static one it was linked with, which crash it.
function(hourgate_cp437_reference out)
  find_program(HOURGATE_ICONV iconv NO_CMAKE_FIND_ROOT_PATH)
  find_program(HOURGATE_PRINTF printf NO_CMAKE_FIND_ROOT_PATH)
  find_program(HOURGATE_OD od NO_CMAKE_FIND_ROOT_PATH)
  set(values "")
  set(reason "")
  if(NOT HOURGATE_ICONV OR NOT HOURGATE_PRINTF OR NOT HOURGATE_OD)
    set(reason "the build host has no iconv program (Debian package libc-bin) to convert code page 437 with")
  else()
    set(bytes "")
    foreach(byte RANGE 128 255)
      math(EXPR hex "${byte}" OUTPUT_FORMAT HEXADECIMAL)
      string(SUBSTRING "${hex}" 2 -1 hex)
      string(APPEND bytes "\\x${hex}")
    endforeach()
    execute_process(COMMAND "${HOURGATE_PRINTF}" "${bytes}"
      COMMAND "${HOURGATE_ICONV}" -f IBM437 -t UTF-16BE
      COMMAND "${HOURGATE_OD}" -An -v -tx1
      OUTPUT_VARIABLE dump RESULTS_VARIABLE statuses ERROR_QUIET)
    string(REGEX MATCHALL "[0-9a-f][0-9a-f]" dump "${dump}")
    list(LENGTH dump count)
    if(NOT statuses STREQUAL "0;0;0" OR NOT count EQUAL 256)
      set(reason "the build host's iconv program (${HOURGATE_ICONV}) cannot convert code page 437 (IBM437)")
    else()
      foreach(index RANGE 0 254 2)
        math(EXPR low "${index} + 1")
        list(GET dump ${index} high_byte)
        list(GET dump ${low} low_byte)
        list(APPEND values "0x${high_byte}${low_byte}")
      endforeach()
      list(JOIN values ", " values)
    endif()
  endif()
  if(values)
    set(text "#define HOURGATE_HOST_CP437 ${values}\n")
  else()
    message(STATUS "Code page 437's reference: none, ${reason}")
    set(text "#define HOURGATE_HOST_CP437_MISSING \"${reason}\"\n")
  endif()
  file(CONFIGURE OUTPUT "${out}" CONTENT
    "// Made by cmake/cp437_reference.cmake from the build host's iconv program.\n${text}" @ONLY)
endfunction()
