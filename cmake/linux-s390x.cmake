# Linux on s390x, cross-compiled with Debian's s390x-linux-gnu toolchain;
# tests run under qemu-s390x-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(HOURGATE_TRIPLE s390x-linux-gnu)
set(HOURGATE_QEMU "qemu-s390x-static")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
