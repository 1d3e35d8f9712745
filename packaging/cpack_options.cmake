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
