# The DOS target: HOURGATE.COM from the same timewindow/ and front/ sources
# as every other target, with the DOS system layer, and the small DOS
# programs its tests use. Included by the top CMakeLists.txt when the dos
# toolchain file is in use.

enable_language(ASM)
# -mno-80387: any floating-point code fails the build, so the program runs
# on a 386SX or 486SX without a coprocessor.
set(dos_flags -m16 -march=i386 -mno-80387 -Os -ffreestanding -fno-pic -fno-asynchronous-unwind-tables
  -fno-stack-protector -mpreferred-stack-boundary=2 ${HOURGATE_CORE_OPTIONS})
set(dos_link_flags -m16 -nostdlib -static -no-pie -Wl,--build-id=none
  -T ${PROJECT_SOURCE_DIR}/${HOURGATE_DOS_LINKER_SCRIPT})

# The DOS system layer and its run-time support, shared by HOURGATE.COM and
# the test programs.
add_library(hourgate_dos_platform STATIC ${HOURGATE_DOS_SOURCES})
# The memory functions must stay loops, never calls to themselves.
set_source_files_properties(platform/dos/runtime-dos.cc PROPERTIES
  COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)

add_library(hourgate_dos_core STATIC ${HOURGATE_TIMEWINDOW_SOURCES}
  ${HOURGATE_FRONT_SOURCES})

foreach(lib hourgate_dos_platform hourgate_dos_core)
  target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${lib} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${dos_flags}>
    $<$<COMPILE_LANGUAGE:ASM>:-m16>)
endforeach()

# A .COM program: the start-up first, at offset 100h. The platform library
# comes last, so that what the program needs of it is found.
function(hourgate_dos_program name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${dos_flags})
  target_link_options(${name} PRIVATE ${dos_link_flags}
    -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  target_link_libraries(${name} PRIVATE hourgate_dos_core hourgate_dos_platform
    hourgate_dos_core)
  set_target_properties(${name} PROPERTIES SUFFIX ".COM"
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/${HOURGATE_DOS_LINKER_SCRIPT})
endfunction()

hourgate_dos_program(HOURGATE main.cc)

include(cmake/dos_package.cmake)

include(CTest)
if(NOT (HOURGATE_TESTS AND BUILD_TESTING))
  return()
endif()

# The test programs, built with the same toolchain and layer.
hourgate_dos_program(HGPROBE tests/programs/exit_status_probe.cc)
hourgate_dos_program(DOSTOOL tests/dos/dostool.cc)
hourgate_dos_program(BRKTEST tests/dos/break_probe.cc)
hourgate_dos_program(MEMPROBE tests/dos/memprobe.cc)
hourgate_dos_program(OUTPROBE tests/dos/outprobe.cc)

# The core needs nothing but its own code and the memory functions.
add_test(NAME dos_core_is_freestanding
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/freestanding_test.sh ${CMAKE_NM}
    $<TARGET_FILE:hourgate_dos_core>)

# The free memory the DOS documents ask for is what the start-up demands
# of the built program (its map's _end and 8 KB of stack).
add_test(NAME dos_memory_figure
  COMMAND ${CMAKE_COMMAND} -DMAP=${CMAKE_BINARY_DIR}/HOURGATE.map
    "-DDOCUMENTS=${PROJECT_SOURCE_DIR}/packaging/dos/README.TXT;${PROJECT_SOURCE_DIR}/packaging/dos/HOURGATE.TXT"
    -P ${PROJECT_SOURCE_DIR}/cmake/check_dos_memory.cmake)

# The Linux binary, built for the host from the same sources: the DOS
# tests compare HOURGATE.COM's bytes and codes with its own.
include(ExternalProject)
ExternalProject_Add(hourgate_native
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native
  CMAKE_ARGS -DHOURGATE_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target hourgate
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

find_program(PYTHON3 python3 REQUIRED)
add_test(NAME dos_in_dosbox
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/dos/dos_test.py ${CMAKE_BINARY_DIR}
    ${PROJECT_SOURCE_DIR}/tests ${CMAKE_BINARY_DIR}/native/hourgate)
# No DOSBox: reported as skipped, with the reason in the output.
set_tests_properties(dos_in_dosbox PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
# A second DOS: DOSBox-X in node (tests/dos/dosbox-x, installed by npm ci
# there); without node or the package, skipped with the reason.
add_test(NAME dos_in_dosbox_x
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/dos/dosbox_x_test.py ${CMAKE_BINARY_DIR}
    ${PROJECT_SOURCE_DIR}/tests ${CMAKE_BINARY_DIR}/native/hourgate)
set_tests_properties(dos_in_dosbox_x PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
# The documents' DOS batch example, as printed, in DOSBox.
add_test(NAME dos_documented_example
  COMMAND ${PYTHON3} ${PROJECT_SOURCE_DIR}/tests/dos/dos_doc_examples_test.py ${CMAKE_BINARY_DIR}
    ${PROJECT_SOURCE_DIR})
set_tests_properties(dos_documented_example PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
add_test(NAME dos_zip
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/dos/dos_zip_test.sh ${CMAKE_BINARY_DIR} ${HOURGATE_VERSION}
    ${PROJECT_SOURCE_DIR} ${CMAKE_TOOLCHAIN_FILE})
# It builds the program again: labelled as the packages' tests are.
set_tests_properties(dos_zip PROPERTIES SKIP_RETURN_CODE 77 LABELS packaging)
