# Fails when a file named *_test.cc in the source tree is not in BUILT (the
# test sources of cmake/sources.cmake, relative to SOURCE_DIR). Build
# folders, of any name (they hold a CMakeCache.txt), and folders whose
# name starts with a dot are not looked into.
#   cmake -DSOURCE_DIR=... -DBUILT=a;b;... -P check_test_sources.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT BUILT)
  message(FATAL_ERROR "check_test_sources.cmake needs SOURCE_DIR and BUILT")
endif()
file(GLOB top RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(found "")
foreach(entry IN LISTS top)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${entry}" OR entry MATCHES "^\\." OR
     EXISTS "${SOURCE_DIR}/${entry}/CMakeCache.txt" OR entry STREQUAL "build")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${entry}/*_test.cc")
  list(APPEND found ${files})
endforeach()
if(NOT found)
  message(FATAL_ERROR "no *_test.cc was found under ${SOURCE_DIR}: nothing was checked")
endif()
list(LENGTH found count)
set(missing "")
foreach(file IN LISTS found)
  if(NOT file IN_LIST BUILT)
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "test sources built by no test program (add them to a list of cmake/sources.cmake):\n  ${missing}")
endif()
message(STATUS "all ${count} test sources are built")
