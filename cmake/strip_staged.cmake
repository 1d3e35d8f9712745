# Run by the install of a package's component, after the binary is staged:
# strips it with the target's strip (hourgate_strip), dropping .comment and
# .note as Debian's tools do. A failure fails the package. The binary is in
# the build's CMAKE_INSTALL_BINDIR (hourgate_bindir), under the prefix
# unless absolute.
if(IS_ABSOLUTE "${hourgate_bindir}")
  set(binary "$ENV{DESTDIR}${hourgate_bindir}/hourgate")
else()
  set(binary "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${hourgate_bindir}/hourgate")
endif()
if(NOT hourgate_strip)
  message(FATAL_ERROR "no strip for this target was found when the build was configured")
endif()
if(NOT EXISTS "${binary}")
  message(FATAL_ERROR "${binary} was not staged before it could be stripped")
endif()
execute_process(COMMAND "${hourgate_strip}" --remove-section=.comment --remove-section=.note
  "${binary}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "stripping ${binary} with ${hourgate_strip} failed: ${errors}")
endif()
