# The packages: what they hold, what lintian and rpmlint say, and the binary
# run from each. A sanitized build is no product (its binary is linked
# dynamically): there the test says so and is skipped.
if(HOURGATE_SANITIZE)
  add_test(NAME install_and_package COMMAND sh -c
    "echo 'SKIP: a sanitized build makes no packages'; exit 77")
else()
  hourgate_add_test_once(install_and_package
    bash ${PROJECT_SOURCE_DIR}/tests/packaging/install_test.sh
      ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${HOURGATE_VERSION} "${emulator_line}"
      ${HOURGATE_LIBC})
endif()
# And the packages made with nothing writable but the build folder and
# TMPDIR.
if(HOURGATE_SANITIZE)
  add_test(NAME packages_in_own_folders COMMAND sh -c
    "echo 'SKIP: a sanitized build makes no packages'; exit 77")
else()
  hourgate_add_test_once(packages_in_own_folders
    bash ${PROJECT_SOURCE_DIR}/tests/packaging/packages_in_own_folders_test.sh ${CMAKE_BINARY_DIR}
      ${PROJECT_SOURCE_DIR})
endif()
# Every test here builds the program again, or packs and lints it: minutes
# in all, so each carries the label packaging, and `ctest -LE packaging`
# is the quick loop without them.
set_tests_properties(install_and_package packages_in_own_folders PROPERTIES SKIP_RETURN_CODE 77
  LABELS packaging)

# The source release builds and tests on its own, from a new folder, with
# the README's commands: a native build, checked once, by the native suite.
# The release tarball is made once, by source_tarball, and the three that
# build from it only read it, so they run side by side.
if(NOT CMAKE_CROSSCOMPILING AND NOT HOURGATE_SANITIZE AND NOT HOURGATE_MUSL)
  add_test(NAME source_tarball
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/source_tarball_test.sh ${CMAKE_BINARY_DIR}
      ${PROJECT_SOURCE_DIR})
  set_tests_properties(source_tarball PROPERTIES FIXTURES_SETUP source_tarball
    SKIP_RETURN_CODE 77)
  add_test(NAME source_release
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/dist_test.sh ${CMAKE_BINARY_DIR}
      ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
  set_tests_properties(source_release PROPERTIES TIMEOUT 1200)
  # The release built as distributions build it, by an unprivileged builder:
  # Debian's stock debhelper build (the minimal debian/ of tests/packaging/debian),
  # and Fedora's default flags.
  foreach(distribution debhelper fedora)
    add_test(NAME ${distribution}_build
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/distribution_build_test.sh ${distribution}
        ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
    set_tests_properties(${distribution}_build PROPERTIES TIMEOUT 1800)
  endforeach()
  set_tests_properties(source_release debhelper_build fedora_build PROPERTIES
    FIXTURES_REQUIRED source_tarball SKIP_RETURN_CODE 77)
  set_tests_properties(source_tarball source_release debhelper_build fedora_build PROPERTIES
    LABELS packaging)
  # What dist names a tree, in a clone without tags: the release for the
  # commit that sets its version, VERSION+N.gHASH after it; its modes; its
  # refusal in an unpacked release.
  add_test(NAME dist_names
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/dist_name_test.sh ${PROJECT_SOURCE_DIR}
      ${PROJECT_VERSION})
  set_tests_properties(dist_names PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS packaging)
  # Every program of a dynamic build linked with the same -z options.
  add_test(NAME programs_link_alike
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/link_flags_test.sh ${PROJECT_SOURCE_DIR}
      ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
  # The Build-Depends of the packaging notes: the suite's debian/'s, and
  # met for a cross build.
  add_test(NAME build_depends
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/build_depends_test.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(build_depends PROPERTIES SKIP_RETURN_CODE 77)
  # A cross build with no emulator (a distribution's): configured and built,
  # tests included, without running anything it built.
  hourgate_add_test_once(cross_build_without_emulator
    bash ${PROJECT_SOURCE_DIR}/tests/packaging/cross_build_test.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(cross_build_without_emulator PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900
    LABELS packaging)
  # The package checks with each distribution's flags, which the source
  # release's debhelper and Fedora builds leave to this suite.
  foreach(distribution debian fedora)
    hourgate_add_test_once(package_with_${distribution}_flags
      bash ${PROJECT_SOURCE_DIR}/tests/packaging/distribution_package_test.sh ${distribution}
        ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${HOURGATE_VERSION})
    set_tests_properties(package_with_${distribution}_flags PROPERTIES TIMEOUT 900
      LABELS packaging)
  endforeach()
endif()

# clang builds the product and its packages under each distribution's
# flags, the packages stripped by the target's GNU strip (checked once, by
# the native suite).
if(NOT CMAKE_CROSSCOMPILING AND NOT HOURGATE_SANITIZE AND NOT HOURGATE_MUSL)
  hourgate_add_test_once(clang_package bash ${PROJECT_SOURCE_DIR}/tests/packaging/clang_package_test.sh
    ${PROJECT_SOURCE_DIR} ${HOURGATE_VERSION})
  set_tests_properties(clang_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS packaging)
endif()

# The release tarball of the musl build.
if(HOURGATE_MUSL)
  add_test(NAME release_tarball
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/release_test.sh ${CMAKE_BINARY_DIR}
      ${PROJECT_SOURCE_DIR} ${HOURGATE_RELEASE_NAME} "${emulator_line}")
  set_tests_properties(release_tarball PROPERTIES TIMEOUT 600 LABELS packaging)
endif()
