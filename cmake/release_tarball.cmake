# The release binary a Linux user downloads: NAME.tar.gz with one folder
# NAME/ holding the stripped static binary, the man page, LICENSE, a
# README of its own (packaging/tarball/README, which names only what the
# folder holds) and the licences of the linked code in licenses/. The
# same bytes from any build folder and under any umask:
# fixed modes, owner and group 0, every time the one of
# cmake/source_date_epoch.cmake, names in sorted order, gzip without a
# name or time of its own.
#   cmake -DBINARY=... -DSTRIP=... -DSOURCE_DIR=... -DMAN_PAGE=... -DNAME=...
#     -DOUT_DIR=... -P release_tarball.cmake
# (MAN_PAGE: the man page as the build wrote it, with its version;
# LICENSES: the texts of the licences of the C library's and libgcc's code
# in the binary, separated by |, put into NAME/licenses/.)
foreach(variable BINARY STRIP SOURCE_DIR MAN_PAGE NAME OUT_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "release_tarball.cmake needs ${variable}")
  endif()
endforeach()
find_program(TAR tar)
find_program(GZIP gzip)
if(NOT TAR OR NOT GZIP)
  message(FATAL_ERROR "the release needs tar and gzip")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
hourgate_source_date_epoch("${SOURCE_DIR}")
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(FATAL_ERROR "no time for the release's files: set SOURCE_DATE_EPOCH")
endif()

set(stage "${OUT_DIR}/release-stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}/${NAME}")
set(folder "${stage}/${NAME}")
file(COPY_FILE "${BINARY}" "${folder}/hourgate")
execute_process(COMMAND "${STRIP}" --remove-section=.comment --remove-section=.note
  "${folder}/hourgate" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "stripping the release's binary with ${STRIP} failed: ${errors}")
endif()
file(COPY_FILE "${MAN_PAGE}" "${folder}/hourgate.1")
file(COPY_FILE "${SOURCE_DIR}/LICENSE" "${folder}/LICENSE")
file(COPY_FILE "${SOURCE_DIR}/packaging/tarball/README" "${folder}/README")
file(CHMOD "${folder}" "${folder}/hourgate" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD "${folder}/hourgate.1" "${folder}/LICENSE" "${folder}/README"
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
string(REPLACE "|" ";" licenses "${LICENSES}")
if(licenses)
  file(MAKE_DIRECTORY "${folder}/licenses")
  file(CHMOD "${folder}/licenses" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  foreach(text IN LISTS licenses)
    get_filename_component(text_name "${text}" NAME)
    file(COPY_FILE "${text}" "${folder}/licenses/${text_name}")
    file(CHMOD "${folder}/licenses/${text_name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
      WORLD_READ)
  endforeach()
endif()

set(tarball "${OUT_DIR}/${NAME}.tar.gz")
execute_process(
  COMMAND "${TAR}" --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
    "--mtime=@$ENV{SOURCE_DATE_EPOCH}" --directory "${stage}" "${NAME}"
  COMMAND "${GZIP}" -9n
  OUTPUT_FILE "${tarball}.part" RESULTS_VARIABLE statuses ERROR_VARIABLE errors)
if(NOT statuses STREQUAL "0;0")
  file(REMOVE "${tarball}.part")
  message(FATAL_ERROR "making ${tarball} failed: ${errors}")
endif()
file(RENAME "${tarball}.part" "${tarball}")
file(REMOVE_RECURSE "${stage}")
message(STATUS "Release: ${tarball}")
