# The memory the DOS documents ask for is what HOURGATE.COM's start-up
# demands: the start-up code refuses ("Not enough memory") a block that
# cannot hold everything up to the end of the BSS (`_end`, offsets from
# the program segment prefix) and 8 KB of stack above it. Each document's
# "N KB of free memory" must be that need rounded up to a whole KB: never
# less (the figure would be false), never more (it would ask for memory a
# user may not have, or hide a program that grew).
#   cmake -DMAP=HOURGATE.map -DDOCUMENTS=a;b -P check_dos_memory.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT MAP OR NOT DOCUMENTS)
  message(FATAL_ERROR "check_dos_memory.cmake needs MAP and DOCUMENTS")
endif()
file(STRINGS "${MAP}" end_lines REGEX "^ +0x[0-9a-fA-F]+ +_end = \\.")
list(LENGTH end_lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "no one _end in ${MAP}: ${end_lines}")
endif()
string(REGEX REPLACE "^ +(0x[0-9a-fA-F]+) .*" "\\1" end "${end_lines}")
math(EXPR need "${end} + 0x2000")
math(EXPR need_kb "(${need} + 1023) / 1024")
# DOS takes its copy of the environment from the same free memory first:
# the environment, the program's path (up to 67 bytes, with a count
# word), rounded up to a paragraph, and a block header, and DOSBox-X about
# 1 KB more. The manual allows a number of bytes for all but the
# environment ("add your environment's size and N bytes"), which
# dos_in_dosbox and dos_in_dosbox_x measure against what each DOS takes.
# "N KB free with a 4 KB environment" is the program's block (whole
# paragraphs, the start-up's cut-off, which dos_in_dosbox tries to the
# paragraph), 4 KB and that allowance, rounded up to a whole KB.
set(allowances "")
foreach(document IN LISTS DOCUMENTS)
  file(READ "${document}" text)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(REGEX MATCHALL "add your environment's size and [0-9]+ bytes" found "${text}")
  foreach(phrase IN LISTS found)
    string(REGEX REPLACE ".* ([0-9]+) bytes" "\\1" bytes "${phrase}")
    list(APPEND allowances ${bytes})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES allowances)
list(LENGTH allowances count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the documents give no one allowance for the environment: ${allowances}")
endif()
math(EXPR block_bytes "(${need} + 15) / 16 * 16")
math(EXPR env_kb "(${block_bytes} + 4096 + ${allowances} + 1023) / 1024")

# Every "N <phrase>" of every document gives N = kb, and each document
# gives at least one.
function(check_figures phrase kb why)
  foreach(document IN LISTS DOCUMENTS)
    file(READ "${document}" text)
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
    string(REGEX MATCHALL "[0-9]+ ${phrase}" figures "${text}")
    if(NOT figures)
      message(FATAL_ERROR "${document} gives no \"N ${phrase}\"")
    endif()
    foreach(figure IN LISTS figures)
      string(REGEX REPLACE " KB.*" "" given "${figure}")
      if(NOT given EQUAL kb)
        message(FATAL_ERROR "${document} asks for ${given} ${phrase}; ${why}, ${kb} KB")
      endif()
    endforeach()
  endforeach()
endfunction()
check_figures("KB of free memory" ${need_kb}
  "HOURGATE.COM needs ${need} bytes (_end ${end} and 8 KB of stack)")
check_figures("KB free with a 4 KB environment" ${env_kb}
  "the program's block of ${block_bytes} bytes, 4096 and ${allowances} bytes make")
message(STATUS "HOURGATE.COM needs ${need} bytes, ${need_kb} KB, and ${env_kb} KB with a 4 KB environment, as the documents say")
