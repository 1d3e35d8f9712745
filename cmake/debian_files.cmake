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
  if(NOT line MATCHES "^## ([0-9.]+(\\+[0-9]+\\.g[0-9a-f]+)?) \\(([0-9]+)-([0-9]+)-([0-9]+)( ([0-9][0-9]:[0-9][0-9]) UTC)?\\)$")
    return()
  endif()
  set(time "00:00")
  if(CMAKE_MATCH_7)
    set(time ${CMAKE_MATCH_7})
  endif()
  set(version ${CMAKE_MATCH_1})
  set(y ${CMAKE_MATCH_3})
  set(m ${CMAKE_MATCH_4})
  set(d ${CMAKE_MATCH_5})
  math(EXPR month_index "${m} - 1")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET months ${month_index} month_name)
  hourgate_weekday(${y} ${m} ${d} weekday)
  foreach(name IN ITEMS version y m d month_name weekday time)
    set(${prefix}_${name} "${${name}}" PARENT_SCOPE)
  endforeach()
  set(${prefix}_found TRUE PARENT_SCOPE)
endfunction()

# The lines of CHANGELOG.md. For a tree that is no release
# (HOURGATE_CHANGELOG_SNAPSHOT set to its name, VERSION+N.gHASH, and
# HOURGATE_CHANGELOG_SNAPSHOT_DATE to "YYYY-MM-DD HH:MM UTC"), its
# Unreleased section is the newest entry, under that name and date, so
# that a package's changelog names the package's own version; a section
# with no items yet gets one that says what the tree is.
function(hourgate_changelog_lines markdown out)
  file(STRINGS "${markdown}" lines)
  if(HOURGATE_CHANGELOG_SNAPSHOT)
    set(heading "## ${HOURGATE_CHANGELOG_SNAPSHOT} (${HOURGATE_CHANGELOG_SNAPSHOT_DATE})")
    set(edited "")
    set(in_unreleased FALSE)
    set(items 0)
    foreach(line IN LISTS lines)
      if(line STREQUAL "## Unreleased")
        set(in_unreleased TRUE)
        list(APPEND edited "${heading}")
        continue()
      endif()
      if(in_unreleased AND line MATCHES "^## ")
        set(in_unreleased FALSE)
        if(items EQUAL 0)
          list(APPEND edited "- A snapshot of the development after this release, not a release.")
        endif()
      elseif(in_unreleased AND line MATCHES "^- ")
        math(EXPR items "${items} + 1")
      endif()
      list(APPEND edited "${line}")
    endforeach()
    set(lines "${edited}")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# "## 1.1.0 (2026-12-22)" or "## 1.1.0 (2026-12-22 16:00 UTC)" starts an
# entry; "- " an item, two blanks its further lines.
function(hourgate_debian_changelog markdown out package maintainer)
  hourgate_changelog_lines("${markdown}" lines)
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
  hourgate_changelog_lines("${markdown}" lines)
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

# The first Copyright field of a DEP-5 copyright file (its continuation
# lines too), one statement a list item; empty when there is none.
function(hourgate_dep5_first_copyright file out)
  set(statements "")
  if(EXISTS "${file}")
    file(STRINGS "${file}" lines)
    set(inside FALSE)
    foreach(line IN LISTS lines)
      if(NOT inside AND line MATCHES "^Copyright: *(.+)$")
        set(inside TRUE)
        list(APPEND statements "${CMAKE_MATCH_1}")
      elseif(inside AND line MATCHES "^[ \t]+(.+)$")
        list(APPEND statements "${CMAKE_MATCH_1}")
      elseif(inside)
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${statements}" PARENT_SCOPE)
endfunction()

# The licence text below its copyright line, as a DEP-5 licence paragraph
# (the MIT licence is "Expat" in DEP-5's names), for the files of the
# source. A static binary also carries code of the C library and of GCC's
# run-time library, which are no files of this source: the header then
# names the licences of the package as a whole, the copyright of each, and
# in a comment the SPDX expression (SPDX), and a stand-alone paragraph
# gives each licence. libc_copyright is the C library's own DEP-5
# copyright file, for its holders (musl's, whose licence asks for its
# notice in every copy); it may be empty.
function(hourgate_dep5_copyright license out package static libc libc_copyright spdx)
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
  set(whole "")
  set(texts "")
  if(static)
    # musl is under the MIT licence (Expat), glibc under the LGPL.
    if(libc STREQUAL "musl")
      hourgate_dep5_first_copyright("${libc_copyright}" libc_holders)
      if(NOT libc_holders)
        set(libc_holders "the musl libc authors")
      endif()
      set(libc_license "")
    else()
      set(libc_holders "the GNU C Library's authors")
      set(libc_license "LGPL-2.1+ and ")
      set(texts "
License: LGPL-2.1+
 On Debian systems, the full text of the GNU Lesser General Public License
 version 2.1 is in /usr/share/common-licenses/LGPL-2.1.
")
    endif()
    list(TRANSFORM libc_holders APPEND " (${libc}, linked in statically)")
    list(JOIN libc_holders "\n " libc_holders)
    set(whole "Copyright: ${holder}
 ${libc_holders}
 the GCC authors (libgcc, linked in statically)
License: Expat and ${libc_license}GPL-3+ with GCC-exception-3.1 exception
Comment: The binary is linked statically with ${libc} and libgcc and carries
 their code. In SPDX's terms the package as a whole is under
 ${spdx}.
 The sources of the C library and of libgcc are Debian's, named in the
 package's Built-Using field.
")
    string(APPEND texts "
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
Source: the source release hourgate-${HOURGATE_VERSION}.tar.gz, made from
 the project's tree by `cmake --build build --target dist`
${whole}
Files: *
Copyright: ${holder}
License: Expat

License: Expat
${body}${texts}")
endfunction()
