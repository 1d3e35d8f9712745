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

# One source release, `dist` (git archive of the last commit): cpack's own
# source package would pack whatever lies in the tree, build folders
# included, so it is not made.
if(CPACK_INSTALLED_DIRECTORIES)
  message(FATAL_ERROR "cpack makes no source package of hourgate: the source release is "
    "`cmake --build <build folder> --target dist`, the last commit's files")
endif()

# One time for every file in the packages (cmake/source_date_epoch.cmake).
include("${CPACK_HOURGATE_SOURCE_DIR}/cmake/source_date_epoch.cmake")
hourgate_source_date_epoch("${CPACK_HOURGATE_SOURCE_DIR}")
