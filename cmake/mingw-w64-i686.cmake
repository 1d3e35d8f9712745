# Cross-compiling for 32-bit Windows with mingw-w64; the tests run under
# Wine's 32-bit half (Debian package wine32:i386).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HOURGATE_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
find_program(WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(WINE32 AND EXISTS /usr/lib/i386-linux-gnu/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE32})
endif()
