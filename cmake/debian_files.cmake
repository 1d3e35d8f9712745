# Files that a Debian package carries, made from the tree's own: the
# changelog in Debian's format from CHANGELOG.md, and a machine-readable
# copyright file from LICENSE.

# Day of the week (Sun, Mon, ...) of a date, for the changelog's trailer.
function(hourgate_weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR n "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${n} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# "## 1.1.0 (2026-12-22)" or "## 1.1.0 (2026-12-22 16:00 UTC)" starts an
# entry; "- " an item, two blanks its further lines.
function(hourgate_debian_changelog markdown out package maintainer)
  file(STRINGS "${markdown}" lines)
  set(text "")
  set(trailer "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9.]+) \\(([0-9]+)-([0-9]+)-([0-9]+)( ([0-9][0-9]:[0-9][0-9]) UTC)?\\)$")
      set(time "00:00")
      if(CMAKE_MATCH_6)
        set(time ${CMAKE_MATCH_6})
      endif()
      set(version ${CMAKE_MATCH_1})
      set(y ${CMAKE_MATCH_2})
      set(m ${CMAKE_MATCH_3})
      set(d ${CMAKE_MATCH_4})
      math(EXPR month_index "${m} - 1")
      set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
      list(GET months ${month_index} month_name)
      hourgate_weekday(${y} ${m} ${d} weekday)
      string(APPEND text "${trailer}${package} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${weekday}, ${d} ${month_name} ${y} ${time}:00 +0000\n\n")
    elseif(version AND line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(version AND line MATCHES "^  (.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  file(WRITE "${out}" "${text}${trailer}")
endfunction()

# The licence text below its copyright line, as a DEP-5 licence paragraph.
function(hourgate_dep5_copyright license out package)
  file(STRINGS "${license}" lines)
  set(body "")
  set(past_copyright FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(holder "${CMAKE_MATCH_1}")
      set(past_copyright TRUE)
    elseif(past_copyright)
      if(line STREQUAL "")
        string(APPEND body " .\n")
      else()
        string(APPEND body " ${line}\n")
      endif()
    endif()
  endforeach()
  string(REGEX REPLACE "^ \\.\n" "" body "${body}")
  file(WRITE "${out}"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${package}

Files: *
Copyright: ${holder}
License: MIT
${body}")
endfunction()
