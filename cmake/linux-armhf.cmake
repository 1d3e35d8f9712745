# Linux on armhf, cross-compiled with Debian's arm-linux-gnueabihf toolchain;
# tests run under qemu-arm-static.
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(HOURGATE_TRIPLE arm-linux-gnueabihf)
set(HOURGATE_QEMU "qemu-arm-static")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
