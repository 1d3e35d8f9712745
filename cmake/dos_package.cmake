# The DOS zip: HOURGATE.COM, its manual written for DOS users, the licence
# and a short read-me, all at the top, with 8.3 names and CR LF line ends:
# (cd build/dos && cpack -G ZIP) makes hourgate-VERSION-dos.zip.
include(${CMAKE_CURRENT_LIST_DIR}/crlf_copies.cmake)
hourgate_crlf_copies(hourgate_dos_texts "LICENSE|LICENSE.TXT" "packaging/dos/README.TXT|README.TXT"
  "packaging/dos/HOURGATE.TXT|HOURGATE.TXT")

install(PROGRAMS $<TARGET_FILE:HOURGATE> DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/HOURGATE.TXT ${PROJECT_BINARY_DIR}/LICENSE.TXT
  ${PROJECT_BINARY_DIR}/README.TXT DESTINATION .)
set(CPACK_PACKAGE_NAME hourgate)
set(CPACK_PACKAGE_VERSION ${HOURGATE_VERSION})
set(CPACK_PACKAGE_VENDOR "${HOURGATE_VENDOR}")
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_SYSTEM_NAME dos)
# Fixed times in UTC, whatever the builder's clock and zone
# (cmake/zip_fixed_times.cmake).
set(CPACK_HOURGATE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/zip_fixed_times.cmake")
include(CPack)
