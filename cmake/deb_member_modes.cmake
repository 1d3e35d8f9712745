# Run by cpack after it made the packages (CPACK_POST_BUILD_SCRIPTS): the
# members of a .deb's ar archive carry the modes their files had, which
# follow the builder's umask. Each is set to 100644, so the .deb's bytes
# do not depend on the umask.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" total)
  file(WRITE "${package}.mode" "100644  ")
  set(offset 8)  # past "!<arch>\n"
  while(offset LESS total)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND dd "of=${package}" bs=1 "seek=${mode_at}" conv=notrunc status=none
      INPUT_FILE "${package}.mode" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "could not set the member modes of ${package}")
    endif()
    # Members start at even offsets.
    math(EXPR offset "${offset} + 60 + ${size} + (${size} % 2)")
  endwhile()
  file(REMOVE "${package}.mode")
endforeach()
