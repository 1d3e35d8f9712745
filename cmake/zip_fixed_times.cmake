# Run by cpack after it made a zip (CPACK_POST_BUILD_SCRIPTS): the zip is
# made again from the files cpack staged, so that its bytes depend on
# nothing of the builder's. The zip format stores each entry's time as a
# local date and time, which cpack takes from the files and the builder's
# zone, and it records the builder's user and group: here every file gets
# the one time of cmake/source_date_epoch.cmake, written as the date and
# time in UTC, modes 0644 (0755 for the program), no extra fields, no
# directory entries, and the names in sorted order.
include("${CPACK_HOURGATE_SOURCE_DIR}/cmake/source_date_epoch.cmake")
hourgate_source_date_epoch("${CPACK_HOURGATE_SOURCE_DIR}")
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "no time for the zip's entries: set SOURCE_DATE_EPOCH")
endif()
find_program(HOURGATE_ZIP zip)
if(NOT HOURGATE_ZIP)
  message(FATAL_ERROR "the zip is made with fixed times by Info-ZIP's zip, which is not "
    "installed (Debian package zip)")
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  # The staged files, beside the zip under the zip's own name.
  string(REGEX REPLACE "\\.zip$" "" staged "${package}")
  if(NOT IS_DIRECTORY "${staged}")
    message(FATAL_ERROR "no staged files for ${package} at ${staged}")
  endif()
  file(GLOB_RECURSE files RELATIVE "${staged}" LIST_DIRECTORIES false "${staged}/*")
  file(GLOB_RECURSE folders RELATIVE "${staged}" LIST_DIRECTORIES true "${staged}/*")
  list(SORT files)
  foreach(name IN LISTS folders)
    if(IS_DIRECTORY "${staged}/${name}")
      file(CHMOD "${staged}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  foreach(name IN LISTS files)
    if(name MATCHES "\\.(exe|EXE|COM|com)$")
      file(CHMOD "${staged}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      file(CHMOD "${staged}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
  execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" -- ${files}
    WORKING_DIRECTORY "${staged}" RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not set the times of the files of ${package}: ${errors}")
  endif()
  # -X: no extra fields (user, group, Unix times); -D: no directory
  # entries; TZ=UTC0: the local date and time it writes are UTC's. ZIP and
  # ZIPOPT, which zip reads for options, are not the builder's.
  file(REMOVE "${package}.part")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZIP --unset=ZIPOPT TZ=UTC0
      "${HOURGATE_ZIP}" -q -X -D -9 "${package}.part" -- ${files}
    WORKING_DIRECTORY "${staged}" RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    file(REMOVE "${package}.part")
    message(FATAL_ERROR "zip failed on ${package}: ${errors}")
  endif()
  file(RENAME "${package}.part" "${package}")
endforeach()
