# What the packages hold and say about themselves: a .deb and an .rpm on
# Linux and other POSIX systems, a zip on Windows.

set(HOURGATE_MAINTAINER "HOURGATE maintainers <maintainers@hourgate.invalid>"
    CACHE STRING "Maintainer and packager named in the packages")
set(HOURGATE_SUMMARY "${PROJECT_DESCRIPTION}")
set(HOURGATE_DESCRIPTION
"hourgate takes up to eight pairs of hh:mm times, reads the clock once, and
ends with return code 1 when the current time lies inside a pair, else 0.
Shell scripts and batch files branch on that code; a debug switch also
prints it, and a bad command line gets an error line and a usage text.")

set(CPACK_PACKAGE_NAME hourgate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${HOURGATE_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${HOURGATE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${HOURGATE_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${HOURGATE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")

if(WIN32)
  # The manual as plain text, rendered by the build host's groff.
  find_program(GROFF groff REQUIRED)
  add_custom_command(OUTPUT hourgate.txt
    COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/doc/hourgate.1
      -DOUT=${PROJECT_BINARY_DIR}/hourgate.txt -P ${PROJECT_SOURCE_DIR}/cmake/plain_manual.cmake
    DEPENDS doc/hourgate.1 cmake/plain_manual.cmake VERBATIM)
  add_custom_target(hourgate_manual_text ALL DEPENDS hourgate.txt)
  # Unzipped next to the batch files that call it: everything at the top.
  install(TARGETS hourgate RUNTIME DESTINATION .)
  install(FILES README.md LICENSE "${PROJECT_BINARY_DIR}/hourgate.txt" DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  include(CPack)
  return()
endif()

# The Windows link strips already, and a second strip would change its bytes.
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
find_program(GZIP gzip)
set(man_page "${PROJECT_SOURCE_DIR}/doc/hourgate.1")
if(GZIP)
  # -n: no name or time stamp inside, so two builds give the same bytes.
  add_custom_command(OUTPUT hourgate.1.gz
    COMMAND "${GZIP}" -9n -c "${man_page}" > hourgate.1.gz
    DEPENDS "${man_page}" VERBATIM)
  hourgate_debian_changelog("${PROJECT_SOURCE_DIR}/CHANGELOG.md"
    "${PROJECT_BINARY_DIR}/changelog" hourgate "${HOURGATE_MAINTAINER}")
  add_custom_command(OUTPUT changelog.gz
    COMMAND "${GZIP}" -9n -c changelog > changelog.gz
    DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" VERBATIM)
  add_custom_target(hourgate_package_files ALL DEPENDS hourgate.1.gz changelog.gz)
  install(FILES "${PROJECT_BINARY_DIR}/hourgate.1.gz" DESTINATION share/man/man1
          COMPONENT runtime)
  install(FILES "${PROJECT_BINARY_DIR}/changelog.gz" DESTINATION share/doc/hourgate
          COMPONENT debian)
else()
  install(FILES "${man_page}" DESTINATION share/man/man1 COMPONENT runtime)
endif()
install(TARGETS hourgate RUNTIME DESTINATION bin COMPONENT runtime)

hourgate_dep5_copyright("${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_BINARY_DIR}/copyright" hourgate)
install(FILES "${PROJECT_BINARY_DIR}/copyright" DESTINATION share/doc/hourgate
        COMPONENT debian)
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides
        RENAME hourgate COMPONENT debian)
install(FILES LICENSE DESTINATION share/licenses/hourgate COMPONENT rpm)

# The architecture each package format calls the target by.
set(deb_arch "")
set(rpm_arch "")
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" processor)
if(processor MATCHES "^(x86_64|amd64)$")
  set(deb_arch amd64)
  set(rpm_arch x86_64)
elseif(processor MATCHES "^(aarch64|arm64)$")
  set(deb_arch arm64)
  set(rpm_arch aarch64)
elseif(processor MATCHES "^arm")
  set(deb_arch armhf)
  set(rpm_arch armv7hl)
elseif(processor MATCHES "^i[3-6]86$")
  set(deb_arch i386)
  set(rpm_arch i686)
elseif(processor MATCHES "^(riscv64|s390x)$")
  set(deb_arch ${processor})
  set(rpm_arch ${processor})
endif()
if(deb_arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${rpm_arch})
endif()

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${HOURGATE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HOURGATE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_RPM_PACKAGE_SUMMARY "Tell by the return code whether now is inside a time window")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${HOURGATE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${HOURGATE_MAINTAINER}")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/licenses)

# Each format takes the files meant for it (packaging/cpack_options.cmake).
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/cpack_options.cmake")
set(CPACK_HOURGATE_BINARY_DIR "${PROJECT_BINARY_DIR}")
set(CPACK_GENERATOR DEB)
include(CPack)
