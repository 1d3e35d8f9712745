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
set(CPACK_PACKAGE_VERSION ${HOURGATE_VERSION})
set(CPACK_PACKAGE_VENDOR "${HOURGATE_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${HOURGATE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${HOURGATE_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${HOURGATE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")

if(WIN32)
  # Unzipped next to the batch files that call it: everything at the top.
  install(TARGETS hourgate RUNTIME DESTINATION .)
  # The texts, written for Windows users, with CR LF line ends and in
  # plain ASCII: `type` in any console code page shows them right.
  include(${CMAKE_CURRENT_LIST_DIR}/crlf_copies.cmake)
  # The exe is linked statically with the compiler's run-time library
  # (libgcc: GPL-3.0-or-later WITH GCC-exception-3.1) and the mingw-w64
  # runtime (its start-up code and C library: ZPL-2.1), whose licences ask
  # a binary's copies to carry them: the texts go in licenses/, as
  # README.TXT says. The link map (hourgate.map) shows what
  # was linked; a test derives from it what the zip must carry.
  set(zip_licenses "")
  set(zip_license_copies "")
  foreach(text GPL-3 GCC-exception-3.1 ZPL-2.1)
    list(APPEND zip_licenses "packaging/licenses/${text}|licenses/${text}.txt")
    list(APPEND zip_license_copies "${PROJECT_BINARY_DIR}/licenses/${text}.txt")
  endforeach()
  # The manual names the zip it comes in and the Windows its program runs
  # on, and no other.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(HOURGATE_ZIP_SYSTEM win64)
    set(HOURGATE_ZIP_WINDOWS "64-bit Windows")
  else()
    set(HOURGATE_ZIP_SYSTEM win32)
    set(HOURGATE_ZIP_WINDOWS "32-bit and 64-bit Windows")
  endif()
  configure_file(packaging/windows/HOURGATE.TXT hourgate-manual.txt @ONLY)
  hourgate_crlf_copies(hourgate_zip_texts "LICENSE|LICENSE.TXT"
    "packaging/windows/README.TXT|README.TXT" "${PROJECT_BINARY_DIR}/hourgate-manual.txt|hourgate.txt"
    ${zip_licenses})
  install(FILES "${PROJECT_BINARY_DIR}/README.TXT" "${PROJECT_BINARY_DIR}/LICENSE.TXT"
    "${PROJECT_BINARY_DIR}/hourgate.txt" DESTINATION .)
  install(FILES ${zip_license_copies} DESTINATION licenses)
  # Fixed times in UTC, whatever the builder's clock and zone
  # (cmake/zip_fixed_times.cmake).
  set(CPACK_HOURGATE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
  set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/zip_fixed_times.cmake")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_SYSTEM_NAME ${HOURGATE_ZIP_SYSTEM})
  include(CPack)
  return()
endif()

# Where the files go: the GNU folders (CMAKE_INSTALL_BINDIR, _MANDIR,
# _DOCDIR, _DATAROOTDIR), which a distribution may set; relative to the
# prefix.
include(GNUInstallDirs)

# Modes that never depend on the builder's umask: directories 0755, files
# 0644 (install(FILES) gives them), the binary 0755.
set(hourgate_dir_modes OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${hourgate_dir_modes})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${hourgate_dir_modes})

# Every file's time in the packages is the last commit's, or the caller's
# SOURCE_DATE_EPOCH, found when cpack runs (packaging/cpack_options.cmake):
# two builds of one commit give the same bytes.
set(CPACK_HOURGATE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")

# The packages' binary is stripped by the target's own strip, with the
# sections Debian's tools drop (.comment, .note), once, while cpack stages
# it: the .deb and the .rpm then hold the same bytes, and a strip that
# fails fails the package. The plain install keeps the binary as linked.
set(CPACK_STRIP_FILES OFF)
set(strip_names strip)
if(CMAKE_LIBRARY_ARCHITECTURE)
  list(PREPEND strip_names ${CMAKE_LIBRARY_ARCHITECTURE}-strip)
endif()
if(CMAKE_STRIP AND NOT CMAKE_STRIP MATCHES "llvm-strip")
  list(PREPEND strip_names ${CMAKE_STRIP})
endif()
find_program(HOURGATE_STRIP NAMES ${strip_names} NO_CMAKE_FIND_ROOT_PATH)
if(NOT HOURGATE_STRIP)
  message(WARNING "no strip for this target: the packages cannot be made")
endif()
foreach(component debian rpm)
  install(CODE "set(hourgate_strip \"${HOURGATE_STRIP}\")\nset(hourgate_bindir \"${CMAKE_INSTALL_BINDIR}\")"
    COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/strip_staged.cmake
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
# A tree after the release names itself in the packages' changelogs too:
# its Unreleased changes as the newest entry, under its own name, at the
# packages' one time (cmake/debian_files.cmake, source_date_epoch.cmake).
if(NOT HOURGATE_VERSION STREQUAL PROJECT_VERSION)
  include(${CMAKE_CURRENT_LIST_DIR}/source_date_epoch.cmake)
  set(caller_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(caller_has_epoch FALSE)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(caller_has_epoch TRUE)
  endif()
  hourgate_source_date_epoch("${PROJECT_SOURCE_DIR}")
  string(TIMESTAMP HOURGATE_CHANGELOG_SNAPSHOT_DATE "%Y-%m-%d %H:%M UTC" UTC)
  if(caller_has_epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${caller_epoch}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(HOURGATE_CHANGELOG_SNAPSHOT "${HOURGATE_VERSION}")
endif()
find_program(GZIP gzip)
# The man page as installed and released: the tree's doc/hourgate.1 with
# the version in its footer, the .TH line's "hourgate", which the tree's
# page leaves without one: the version is the tree's name
# (cmake/version.cmake), here as in the packages, the zips' names and the
# exe's resource.
set(man_source "${PROJECT_SOURCE_DIR}/doc/hourgate.1")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${man_source}")
file(READ "${man_source}" page)
string(REGEX REPLACE "(^|\n)(\\.TH HOURGATE 1 [^ \n]+ )\"hourgate\"" "\\1\\2\"hourgate ${HOURGATE_VERSION}\""
  versioned "${page}")
if(versioned STREQUAL page)
  message(FATAL_ERROR "doc/hourgate.1 has no line '.TH HOURGATE 1 DATE \"hourgate\" ...' for the version")
endif()
set(man_page "${PROJECT_BINARY_DIR}/hourgate.1")
set(old_page "")
if(EXISTS "${man_page}")
  file(READ "${man_page}" old_page)
endif()
if(NOT old_page STREQUAL versioned)
  file(WRITE "${man_page}" "${versioned}")
endif()
if(GZIP)
  # -n: no name or time stamp inside, so two builds give the same bytes.
  add_custom_command(OUTPUT hourgate.1.gz
    COMMAND "${GZIP}" -9n -c "${man_page}" > hourgate.1.gz
    DEPENDS "${man_page}" VERBATIM)
  hourgate_debian_changelog("${PROJECT_SOURCE_DIR}/CHANGELOG.md"
    "${PROJECT_BINARY_DIR}/changelog" hourgate "${HOURGATE_MAINTAINER}")
  add_custom_command(OUTPUT changelog.gz
    COMMAND "${GZIP}" -9n -c changelog > changelog.gz
    DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_BINARY_DIR}/changelog" VERBATIM)
  add_custom_target(hourgate_package_files ALL DEPENDS hourgate.1.gz changelog.gz)
  install(FILES "${PROJECT_BINARY_DIR}/hourgate.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT runtime)
  install(FILES "${PROJECT_BINARY_DIR}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT debian EXCLUDE_FROM_ALL)
else()
  install(FILES "${man_page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
endif()
install(TARGETS hourgate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

# Files only a package has a place for, in components of their own that a
# plain `cmake --install` leaves out (EXCLUDE_FROM_ALL): the Debian
# changelog, copyright and lintian override, the RPM licence. A
# distribution's own RPM or Debian build files install the binary and the man page
# and add what its format wants.
#
# The licences of the code the binary carries: hourgate's own (MIT,
# LICENSE), and in a static binary the C library's (glibc's
# LGPL-2.1-or-later, or musl's MIT under its own copyright notice) and
# libgcc's (GPL-3.0-or-later WITH GCC-exception-3.1). The .rpm's License
# field is their SPDX expression and it carries each one's text
# (packaging/licenses/, and musl's notice as the build host's musl package
# has it); the .deb's copyright file names them in DEP-5's words.
set(HOURGATE_LICENSE_SPDX MIT)
set(hourgate_license_texts "")
set(libc_copyright "")
if(HOURGATE_LINKED_STATICALLY)
  if(HOURGATE_LIBC STREQUAL "musl")
    # musl's own notice, which its licence asks every copy to carry.
    find_file(HOURGATE_MUSL_COPYRIGHT NAMES COPYRIGHT copyright
      PATHS /usr/share/doc/musl-dev /usr/share/doc/musl /usr/share/licenses/musl
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(HOURGATE_MUSL_COPYRIGHT)
      set(libc_copyright "${HOURGATE_MUSL_COPYRIGHT}")
      configure_file("${HOURGATE_MUSL_COPYRIGHT}" musl-COPYRIGHT COPYONLY)
      list(APPEND hourgate_license_texts "${PROJECT_BINARY_DIR}/musl-COPYRIGHT")
    else()
      message(WARNING "musl's copyright notice was not found: the packages cannot carry it")
    endif()
  else()
    string(APPEND HOURGATE_LICENSE_SPDX " AND LGPL-2.1-or-later")
    list(APPEND hourgate_license_texts "${PROJECT_SOURCE_DIR}/packaging/licenses/LGPL-2.1")
  endif()
  string(APPEND HOURGATE_LICENSE_SPDX " AND GPL-3.0-or-later WITH GCC-exception-3.1")
  list(APPEND hourgate_license_texts "${PROJECT_SOURCE_DIR}/packaging/licenses/GPL-3"
    "${PROJECT_SOURCE_DIR}/packaging/licenses/GCC-exception-3.1")
endif()
hourgate_dep5_copyright("${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_BINARY_DIR}/copyright" hourgate
  "${HOURGATE_LINKED_STATICALLY}" "${HOURGATE_LIBC}" "${libc_copyright}" "${HOURGATE_LICENSE_SPDX}")
install(FILES "${PROJECT_BINARY_DIR}/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
if(HOURGATE_LINKED_STATICALLY)
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME hourgate COMPONENT debian EXCLUDE_FROM_ALL)
else()
  install(FILES packaging/lintian-overrides-dynamic DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME hourgate COMPONENT debian EXCLUDE_FROM_ALL)
endif()
install(FILES LICENSE ${hourgate_license_texts} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/hourgate
        COMPONENT rpm EXCLUDE_FROM_ALL)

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
# The rpmbuild file's %license lines, one a file.
set(CPACK_HOURGATE_LICENSE_FILES "")
foreach(text IN ITEMS LICENSE ${hourgate_license_texts})
  get_filename_component(name "${text}" NAME)
  string(APPEND CPACK_HOURGATE_LICENSE_FILES
    "%license ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/licenses/hourgate/${name}\n")
endforeach()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${HOURGATE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# A dynamic binary depends on the C library's package, as dpkg-shlibdeps
# finds it.
if(NOT HOURGATE_LINKED_STATICALLY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# A static binary carries code of the C library and of the compiler's
# run-time library: the .deb names their source packages in Built-Using,
# as Debian asks of static links. CPack has no field for it, so it rides
# on the Section value as a line of its own.
if(HOURGATE_LINKED_STATICALLY)
  find_program(DPKG_QUERY dpkg-query)
  set(built_using "")
  if(DPKG_QUERY)
    set(libc_a "${HOURGATE_LIBC_ARCHIVE}")
    if(NOT libc_a)
      execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libc.a
        OUTPUT_VARIABLE libc_a OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    execute_process(COMMAND ${CMAKE_C_COMPILER} -print-libgcc-file-name
      OUTPUT_VARIABLE libgcc_a OUTPUT_STRIP_TRAILING_WHITESPACE)
    foreach(library IN ITEMS "${libc_a}" "${libgcc_a}")
      get_filename_component(library "${library}" REALPATH)
      execute_process(COMMAND dpkg -S "${library}" OUTPUT_VARIABLE owner ERROR_QUIET
        OUTPUT_STRIP_TRAILING_WHITESPACE)
      # "package[:arch]: path"; the architecture picks one of a multiarch pair.
      string(REGEX REPLACE ": .*" "" owner "${owner}")
      if(owner)
        execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${source:Package} (= \${source:Version})"
          "${owner}" OUTPUT_VARIABLE source ERROR_QUIET)
        if(source)
          list(APPEND built_using "${source}")
        endif()
      endif()
    endforeach()
  endif()
  if(built_using)
    list(JOIN built_using ", " built_using)
    string(APPEND CPACK_DEBIAN_PACKAGE_SECTION "\nBuilt-Using: ${built_using}")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HOURGATE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_RPM_PACKAGE_SUMMARY "Tell by the return code whether now is inside a time window")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${HOURGATE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_LICENSE "${HOURGATE_LICENSE_SPDX}")
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
# The rpmbuild file is the project's own (packaging/hourgate-rpm.in): no Group, no
# relocation prefix, the licence marked %license, modes fixed whatever the
# umask, and nothing of rpmbuild's own post-processing, so that the binary
# is the .deb's. The changelog comes from CHANGELOG.md; times and the build
# host are fixed for a reproducible package.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# Its file list names the GNU folders the build was configured with.
set(CPACK_HOURGATE_BINDIR "${CMAKE_INSTALL_BINDIR}")
set(CPACK_HOURGATE_MANDIR "${CMAKE_INSTALL_MANDIR}")
set(CPACK_HOURGATE_DATAROOTDIR "${CMAKE_INSTALL_DATAROOTDIR}")
set(CPACK_RPM_USER_BINARY_SPECFILE "${PROJECT_SOURCE_DIR}/packaging/hourgate-rpm.in")
hourgate_rpm_changelog("${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_BINARY_DIR}/rpm-changelog"
  "${HOURGATE_MAINTAINER}" 1)
set(CPACK_RPM_CHANGELOG_FILE "${PROJECT_BINARY_DIR}/rpm-changelog")
# rpmbuild's scripts go in the package's own folder, never /var/tmp: a
# build writes nothing outside its folders and TMPDIR.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${HOURGATE_MAINTAINER}
%define _tmppath %{_topdir}/tmp
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible
%define __strip ${HOURGATE_STRIP}
%define __objdump ${CMAKE_OBJDUMP}")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/licenses)

# Each format takes the files meant for it (packaging/cpack_options.cmake).
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/cpack_options.cmake")
set(CPACK_HOURGATE_BINARY_DIR "${PROJECT_BINARY_DIR}")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake")
set(CPACK_GENERATOR DEB)

# The release binary a Linux user downloads, from the musl build:
# `cmake --build build/linux-musl --target release` makes
# hourgate-VERSION-TRIPLE.tar.gz (cmake/release_tarball.cmake).
if(HOURGATE_MUSL)
  set(HOURGATE_RELEASE_NAME hourgate-${HOURGATE_VERSION}-${HOURGATE_MUSL_TRIPLE})
  # The texts of the licences of the musl and libgcc code it carries.
  string(REPLACE ";" "|" release_licenses "${hourgate_license_texts}")
  add_custom_target(release
    COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:hourgate> -DSTRIP=${HOURGATE_STRIP}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DMAN_PAGE=${man_page} -DNAME=${HOURGATE_RELEASE_NAME}
      "-DLICENSES=${release_licenses}"
      -DOUT_DIR=${PROJECT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/release_tarball.cmake
    DEPENDS hourgate
    VERBATIM)
endif()

# The source release: `cmake --build build --target dist` makes
# hourgate-VERSION.tar.gz for the commit tagged vVERSION, and for any
# other commit hourgate-VERSION+N.gHASH.tar.gz, with everything the last
# commit holds under a folder of that name, nothing built, the commit's
# time written into packaging/commit-time (.gitattributes), and the name
# in source-release-name (cmake/dist.cmake). It is made from a git
# checkout only, and is the one source release: cpack's own source
# package is refused (packaging/cpack_options.cmake).
find_package(Git QUIET)
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT_DIR=${PROJECT_BINARY_DIR}
    -DVERSION=${PROJECT_VERSION} "-DGIT=${GIT_EXECUTABLE}" -P ${PROJECT_SOURCE_DIR}/cmake/dist.cmake
  VERBATIM)
include(CPack)
