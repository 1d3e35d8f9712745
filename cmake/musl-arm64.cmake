# Linux arm64 linked with musl: Debian's aarch64 cross compiler with the
# headers and libraries of musl-dev:arm64, static; tests run under
# qemu-aarch64-static. See cmake/musl.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(HOURGATE_TRIPLE aarch64-linux-gnu)
set(HOURGATE_QEMU "qemu-aarch64-static")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(HOURGATE_MUSL ON)
set(HOURGATE_MUSL_TRIPLE aarch64-linux-musl)
