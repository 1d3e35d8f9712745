# Linux on i386, cross-compiled with Debian's i686-linux-gnu toolchain; tests
# run by the host, whose kernel runs 32-bit x86.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HOURGATE_TRIPLE i686-linux-gnu)
set(HOURGATE_QEMU "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
