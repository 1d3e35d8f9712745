# The source release, `cmake --build build --target dist`: the last
# commit's files (git archive) under NAME/ in OUT_DIR/NAME.tar.gz, and NAME
# written to OUT_DIR/source-release-name for whoever reads it next.
#   cmake -DSOURCE_DIR=... -DOUT_DIR=... -DVERSION=... [-DGIT=...] -P dist.cmake
# NAME is hourgate-VERSION only for the commit tagged vVERSION, the
# release. Any other commit's tree is named as git describe counts from
# that tag, hourgate-VERSION+N.gHASH (N commits after it), or
# hourgate-VERSION+gHASH where the tag is not among its ancestors, so that
# no other tree can ever pass for the release. The entries are 0644 and
# 0755, whatever the umask or git's own tar.umask.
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

execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" describe --tags --long --abbrev=12
    --match "v${VERSION}" HEAD
  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
if(status EQUAL 0 AND described MATCHES "^v.*-([0-9]+)-g([0-9a-f]+)$")
  if(CMAKE_MATCH_1 EQUAL 0)
    set(release_version "${VERSION}")
  else()
    set(release_version "${VERSION}+${CMAKE_MATCH_1}.g${CMAKE_MATCH_2}")
  endif()
else()
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT hash)
    message(FATAL_ERROR "${SOURCE_DIR} has no commit to make a source release of")
  endif()
  set(release_version "${VERSION}+g${hash}")
endif()
set(name "hourgate-${release_version}")

# The same bytes whatever the maintainer's git configuration: the modes,
# the compressor (gzip with no name or time, at its default level) and
# the line ends as committed are set here.
execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" -c tar.umask=0022
    "-c" "tar.tar.gz.command=gzip -cn" -c core.autocrlf=false archive --format=tar.gz
    "--prefix=${name}/" -o "${OUT_DIR}/${name}.tar.gz" HEAD
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git archive failed: no ${name}.tar.gz")
endif()
file(WRITE "${OUT_DIR}/source-release-name" "${name}\n")
message(STATUS "Source release: ${OUT_DIR}/${name}.tar.gz")
