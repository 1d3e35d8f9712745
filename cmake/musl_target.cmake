# The product linked with musl instead of glibc (the linux-musl preset,
# cmake/musl.cmake). hourgate and the programs built like it are compiled
# against musl's C headers and libstdc++'s header-only parts, and linked
# statically with musl's start files and libc.a and the compiler's libgcc;
# the libraries that the glibc test programs link stay glibc's, built from
# the same sources (hourgate_*_host).

set(musl_include /usr/include/${HOURGATE_MUSL_TRIPLE})
set(musl_lib /usr/lib/${HOURGATE_MUSL_TRIPLE})
if(NOT EXISTS ${musl_include}/stdlib.h OR NOT EXISTS ${musl_lib}/libc.a)
  message(FATAL_ERROR "musl was not found under ${musl_lib}: install it (Debian package musl-dev).")
endif()
if(HOURGATE_SANITIZE OR HOURGATE_FUZZ OR NOT HOURGATE_STATIC)
  message(FATAL_ERROR "the musl build is the static product only: no sanitizers, no fuzzer, no dynamic link")
endif()

# libstdc++'s own header folders, in the compiler's order, without the C
# library's: the compiler's search list minus everything but "c++" folders.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -x c++ -v /dev/null
  OUTPUT_QUIET ERROR_VARIABLE search_list)
string(REGEX REPLACE ".*#include <...> search starts here:\n" "" search_list "${search_list}")
string(REGEX REPLACE "\nEnd of search list.*" "" search_list "${search_list}")
string(REPLACE "\n" ";" search_list "${search_list}")
set(musl_compile_options -nostdinc)
foreach(folder IN LISTS search_list)
  string(STRIP "${folder}" folder)
  get_filename_component(folder "${folder}" REALPATH)
  if(folder MATCHES "/c\\+\\+/" AND NOT folder MATCHES "/backward$")
    list(APPEND musl_compile_options "SHELL:-isystem ${folder}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
  OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
# libstdc++'s configuration headers are glibc's and ask __GLIBC_PREREQ
# which glibc this is: none (0). The product includes nothing that needs
# more of glibc (no locale, no iostreams): a header that did would fail
# this build, and must leave the product, not be copied into it.
list(APPEND musl_compile_options "SHELL:-isystem ${gcc_include}" "SHELL:-isystem ${musl_include}"
  "-D__GLIBC_PREREQ(major,minor)=0")

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crtbeginT.o
  OUTPUT_VARIABLE crtbegin OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crtend.o
  OUTPUT_VARIABLE crtend OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
# The start files before the objects, the libraries and the end files after.
# musl's folder is searched first, so that a library the link names by
# itself (-lm, which CMake adds for the C++ objects) is musl's own, never
# glibc's from the compiler's folders.
set(musl_link_options -static -no-pie -nostdlib -L${musl_lib} ${musl_lib}/crt1.o
  ${musl_lib}/crti.o ${crtbegin})
set(musl_link_libraries ${musl_lib}/libc.a ${libgcc} ${musl_lib}/libc.a ${crtend}
  ${musl_lib}/crtn.o)
# What the packages' Built-Using and copyright name (cmake/packaging.cmake).
set(HOURGATE_LIBC musl)
set(HOURGATE_LIBC_ARCHIVE ${musl_lib}/libc.a)

# Glibc copies of the libraries for the test programs (GoogleTest and the
# test drivers need libstdc++'s compiled library, which Debian builds for
# glibc only); the product's libraries get musl's headers.
foreach(library hourgate_timewindow hourgate_platform hourgate_front)
  get_target_property(sources ${library} SOURCES)
  get_target_property(options ${library} COMPILE_OPTIONS)
  add_library(${library}_host STATIC ${sources})
  target_include_directories(${library}_host PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${library}_host PRIVATE ${options})
  target_compile_options(${library} PRIVATE ${musl_compile_options})
endforeach()
# musl and libgcc after every library of the product, whatever links it.
add_library(hourgate_musl_runtime INTERFACE)
target_link_libraries(hourgate_musl_runtime INTERFACE ${musl_link_libraries})
target_link_libraries(hourgate_platform PUBLIC hourgate_musl_runtime)
target_link_libraries(hourgate_timewindow PUBLIC hourgate_musl_runtime)
target_link_libraries(hourgate_front_host PUBLIC hourgate_platform_host hourgate_timewindow_host)
set(HOURGATE_TEST_FRONT hourgate_front_host)
set(HOURGATE_TEST_PLATFORM hourgate_platform_host)

# A program built like the product: its own sources with musl's headers,
# linked with the product's libraries (which bring musl) and musl's start.
function(hourgate_musl_program target)
  target_compile_options(${target} PRIVATE ${musl_compile_options})
  target_link_options(${target} PRIVATE ${musl_link_options})
endfunction()
