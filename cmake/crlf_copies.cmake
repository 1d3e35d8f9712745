# Text files copied with CR LF line ends for DOS and Windows readers, as
# build outputs of a target that every build makes:
# hourgate_crlf_copies(TARGET "SOURCE|COPY" ...), SOURCE relative to the
# source tree (or a full path), COPY in the build tree.
function(hourgate_crlf_copies target)
  set(outputs "")
  foreach(pair IN LISTS ARGN)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    cmake_path(ABSOLUTE_PATH from BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${to}
      COMMAND ${CMAKE_COMMAND} -DIN=${from} -DOUT=${PROJECT_BINARY_DIR}/${to}
        -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
      DEPENDS ${from} ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake VERBATIM)
    list(APPEND outputs ${PROJECT_BINARY_DIR}/${to})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
