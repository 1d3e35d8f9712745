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

# Reads an entry's heading of CHANGELOG.md, "## 1.1.0 (2026-12-22)" or
# "## 1.1.0 (2026-12-22 16:00 UTC)": sets <prefix>_version, _year, _month,
# _day, _month_name, _weekday and _time (00:00 when none is given), and
# <prefix>_found to TRUE; to FALSE for any other line.
function(hourgate_changelog_heading line prefix)
  set(${prefix}_found FALSE PARENT_SCOPE)
  if(NOT line MATCHES "^## ([0-9.]+) \\(([0-9]+)-([0-9]+)-([0-9]+)( ([0-9][0-9]:[0-9][0-9]) UTC)?\\)$")
    return()
  endif()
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
  foreach(name IN ITEMS version y m d month_name weekday time)
    set(${prefix}_${name} "${${name}}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_found TRUE PARENT_SCOPE)
endfunction()

# "## 1.1.0 (2026-12-22)" or "## 1.1.0 (2026-12-22 16:00 UTC)" starts an
# entry; "- " an item, two blanks its further lines.
function(hourgate_debian_changelog markdown out package maintainer)
  file(STRINGS "${markdown}" lines)
  set(text "")
  set(trailer "")
  foreach(line IN LISTS lines)
    hourgate_changelog_heading("${line}" entry)
    if(entry_found)
      set(version ${entry_version})
      string(APPEND text "${trailer}${package} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${entry_weekday}, ${entry_d} ${entry_month_name} ${entry_y} ${entry_time}:00 +0000\n\n")
    elseif(version AND line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(version AND line MATCHES "^  (.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  file(WRITE "${out}" "${text}${trailer}")
endfunction()

# An RPM %changelog from CHANGELOG.md: "* Tue Dec 22 2026 Maintainer -
# version-release", then the entry's items.
function(hourgate_rpm_changelog markdown out maintainer release)
  file(STRINGS "${markdown}" lines)
  set(text "")
  set(version "")
  foreach(line IN LISTS lines)
    hourgate_changelog_heading("${line}" entry)
    if(entry_found)
      set(version ${entry_version})
      if(text)
        string(APPEND text "\n")
      endif()
      string(APPEND text "* ${entry_weekday} ${entry_month_name} ${entry_d} ${entry_y} ${maintainer} - ${version}-${release}\n")
    elseif(version AND line MATCHES "^- (.*)$")
      string(APPEND text "- ${CMAKE_MATCH_1}\n")
    elseif(version AND line MATCHES "^  (.*)$")
      string(APPEND text "  ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  file(WRITE "${out}" "${text}")
endfunction()

# The licence text below its copyright line, as a DEP-5 licence paragraph
# (the MIT licence is "Expat" in DEP-5's names). A static binary also
# carries code of the C library and of GCC's run-time library, whose
# licences the file then names.
function(hourgate_dep5_copyright license out package static libc)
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
  set(linked "")
  # A static binary carries the C library's code and libgcc's: musl is
  # under the MIT licence (Expat), glibc under the LGPL.
  if(static AND libc STREQUAL "musl")
    set(libc_authors "the musl libc authors")
    set(libc_license "Expat and ")
    set(libc_text "")
  elseif(static)
    set(libc_authors "the GNU C Library's authors")
    set(libc_license "Expat and LGPL-2.1+ and ")
    set(libc_text "
License: LGPL-2.1+
 On Debian systems, the full text of the GNU Lesser General Public License
 version 2.1 is in /usr/share/common-licenses/LGPL-2.1.
")
  endif()
  if(static)
    set(linked "
Files: usr/bin/hourgate
Copyright: ${holder}
 ${libc_authors} (code linked in statically)
 the GCC authors (libgcc, linked in statically)
License: ${libc_license}GPL-3+ with GCC-exception-3.1 exception
Comment: The binary is linked statically with ${libc}. The sources of the C
 library and of libgcc are Debian's, named in the package's Built-Using field.
${libc_text}
License: GPL-3+
 On Debian systems, the full text of the GNU General Public License
 version 3 is in /usr/share/common-licenses/GPL-3. libgcc is under it with
 the GCC Runtime Library Exception, version 3.1, which permits the static
 link into a program of any licence.
")
  endif()
  file(WRITE "${out}"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${package}
Source: the source release hourgate-${PROJECT_VERSION}.tar.gz, made from
 the project's tree by `cmake --build build --target dist`

Files: *
Copyright: ${holder}
License: Expat
${linked}
License: Expat
${body}")
endfunction()
