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

# One time for every file in the packages (cmake/source_date_epoch.cmake).
include("${CPACK_HOURGATE_SOURCE_DIR}/cmake/source_date_epoch.cmake")
hourgate_source_date_epoch("${CPACK_HOURGATE_SOURCE_DIR}")

# The source package holds the tree as it is, not under the packages'
# /usr prefix.
if(CPACK_INSTALLED_DIRECTORIES)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_SET_DESTDIR OFF)
endif()
