# Renders the man page as plain text with CR LF line ends, for the Windows
# zip: cmake -DGROFF=... -DPAGE=... -DOUT=... -P plain_manual.cmake
execute_process(
  COMMAND "${GROFF}" -man -Tascii -P-c -P-b -P-u -rLL=78n "${PAGE}"
  OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE}: ${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
