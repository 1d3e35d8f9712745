# Read by cpack for each generator: the files of every package, and those
# that only one format has a place for.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(extra debian)
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(extra rpm)
endif()
if(DEFINED extra)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CPACK_HOURGATE_BINARY_DIR};hourgate;runtime;/"
    "${CPACK_HOURGATE_BINARY_DIR};hourgate;${extra};/")
endif()

# One time for every file in the packages: the caller's SOURCE_DATE_EPOCH,
# else the last commit's time, else (a source release has no history) the
# date of CHANGELOG.md's newest entry.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "")
  find_program(HOURGATE_GIT git)
  if(HOURGATE_GIT AND EXISTS "${CPACK_HOURGATE_SOURCE_DIR}/.git")
    execute_process(COMMAND "${HOURGATE_GIT}" -C "${CPACK_HOURGATE_SOURCE_DIR}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch)
    file(STRINGS "${CPACK_HOURGATE_SOURCE_DIR}/CHANGELOG.md" newest REGEX "^## " LIMIT_COUNT 1)
    string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+" newest "${newest}")
    if(newest)
      execute_process(COMMAND date -u -d "${newest}" +%s OUTPUT_VARIABLE epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()

# The source package holds the tree as it is, not under the packages'
# /usr prefix.
if(CPACK_INSTALLED_DIRECTORIES)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_SET_DESTDIR OFF)
endif()
