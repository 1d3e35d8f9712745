# DOS: HOURGATE.COM in real mode, built with Debian's i686-linux-gnu cross
# compiler in its 16-bit mode (-m16) with the project's own start-up code,
# linker script and run-time support; no DOS compiler or C library. Tested
# in DOSBox.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_ASM_COMPILER i686-linux-gnu-gcc)
# Nothing can be linked before the linker script is given.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(HOURGATE_TARGET_DOS ON)
