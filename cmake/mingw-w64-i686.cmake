# Cross-compiling for 32-bit Windows with mingw-w64. Wine's 32-bit half is
# not at hand here, so what it builds is checked by its headers and
# imports, not run.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HOURGATE_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
