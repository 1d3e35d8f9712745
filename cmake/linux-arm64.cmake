# Linux on arm64, cross-compiled with Debian's aarch64-linux-gnu toolchain;
# tests run under qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(HOURGATE_TRIPLE aarch64-linux-gnu)
set(HOURGATE_QEMU "qemu-aarch64-static")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
