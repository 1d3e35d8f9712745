# Linux on riscv64, cross-compiled with Debian's riscv64-linux-gnu toolchain;
# tests run under qemu-riscv64-static.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(HOURGATE_TRIPLE riscv64-linux-gnu)
set(HOURGATE_QEMU "qemu-riscv64-static")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
