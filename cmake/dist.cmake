# The source release, `cmake --build build --target dist`: the last
# commit's files (git archive) under NAME/ in OUT_DIR/NAME.tar.gz, and NAME
# written to OUT_DIR/source-release-name for whoever reads it next.
#   cmake -DSOURCE_DIR=... -DOUT_DIR=... -DVERSION=... [-DGIT=...] -P dist.cmake
# NAME is hourgate-VERSION only for the release, the commit that made
# VERSION the newest one; any other commit's tree is
# hourgate-VERSION+N.gHASH, N commits after it (cmake/version.cmake), so
# that no other tree can ever pass for the release, tags or none. The
# tarball carries NAME's version in packaging/source-version. The entries
# are 0644 and 0755, whatever the umask or git's own tar.umask.
foreach(variable SOURCE_DIR OUT_DIR VERSION)
  if(NOT ${variable})
    message(FATAL_ERROR "dist.cmake needs ${variable}")
  endif()
endforeach()
if(NOT EXISTS "${SOURCE_DIR}/.git")
  message(FATAL_ERROR "A source release is made from a git checkout of hourgate: ${SOURCE_DIR} "
    "is no checkout's top (it is a source release itself, or a copy of one). Clone the "
    "project's repository and run `cmake --build <build folder> --target dist` there.")
endif()
if(NOT GIT)
  find_program(GIT git)
endif()
if(NOT GIT)
  message(FATAL_ERROR "A source release is made with git, which is not installed (Debian package git).")
endif()

set(HOURGATE_GIT "${GIT}")
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)
hourgate_tree_version("${SOURCE_DIR}" "${VERSION}")
if(NOT HOURGATE_VERSION_EXACT)
  message(FATAL_ERROR "No source release is made of ${HOURGATE_VERSION}: the commits since the "
    "release of ${VERSION} cannot be counted in this clone (git fetch --unshallow).")
endif()
set(release_version "${HOURGATE_VERSION}")
set(name "hourgate-${release_version}")

# The name goes into the release as packaging/source-version, which its
# build reads in place of the history it does not have.
set(stage "${OUT_DIR}/dist-version")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(WRITE "${stage}/source-version" "${release_version}\n")
get_filename_component(version_folder "${HOURGATE_VERSION_FILE_NAME}" DIRECTORY)
# The same bytes whatever the maintainer's git configuration: the modes,
# the compressor (gzip with no name or time, at its default level) and
# the line ends as committed are set here.
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" -c tar.umask=0022
    "-c" "tar.tar.gz.command=gzip -cn" -c core.autocrlf=false archive --format=tar.gz
    "--prefix=${name}/${version_folder}/" "--add-file=${stage}/source-version"
    "--prefix=${name}/" -o "${OUT_DIR}/${name}.tar.gz" HEAD
  RESULT_VARIABLE status)
file(REMOVE_RECURSE "${stage}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git archive failed: no ${name}.tar.gz")
endif()
file(WRITE "${OUT_DIR}/source-release-name" "${name}\n")
message(STATUS "Source release: ${OUT_DIR}/${name}.tar.gz")
