# Linux i386 linked with musl: Debian's i686 cross compiler with the
# headers and libraries of musl-dev:i386, static; tests run natively (the
# x86-64 kernel runs it). See cmake/musl.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HOURGATE_TRIPLE i686-linux-gnu)
set(HOURGATE_QEMU "")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
set(HOURGATE_MUSL ON)
set(HOURGATE_MUSL_TRIPLE i386-linux-musl)
