# Linux x86-64 with musl as the C library: Debian's own gcc and g++, with
# musl-dev's headers and libraries (Debian package musl-dev) in place of
# glibc's, linked statically. The program needs only a C library: it uses
# libstdc++'s header-only parts and nothing of its compiled library, so no
# musl C++ toolchain is needed. The test programs stay glibc programs (the
# musl binary is what they run); cmake/musl_target.cmake does the rest.
set(HOURGATE_MUSL ON)
set(HOURGATE_MUSL_TRIPLE x86_64-linux-musl)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
