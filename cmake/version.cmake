# The name of the tree being built, one for everything that carries a
# version: the packages and their file names, the source release, the man
# page's footer, the zips and the exe's version resource.
#
# hourgate_tree_version(SOURCE_DIR VERSION) sets, in the caller's scope:
#   HOURGATE_VERSION        VERSION for the release itself, VERSION+N.gHASH
#                           for a tree N commits after it (HASH: 12 digits
#                           of the commit's own), as dpkg and rpm both sort
#                           it: after the release, before the next one;
#   HOURGATE_VERSION_COUNT  N (0 for the release);
#   HOURGATE_VERSION_EXACT  FALSE when N could not be counted (see below);
#   HOURGATE_VERSION_FILES  the files whose change can change the name.
# VERSION is project()'s. The release is the commit that made VERSION the
# newest release: the later of the commit that put VERSION into project()
# and the one that added its entry to CHANGELOG.md. It is found in the
# history itself, so no tag is needed: a clone without tags names every
# commit as a clone with them does.
#
# Where the name comes from:
# - packaging/source-version, which the source release carries (dist
#   writes it), so that a build of the release's tree names itself as the
#   checkout of its commit does, without git;
# - else git, in a checkout of the project's own repository (its top, with
#   no debian/ of a distribution's there): counted as above. In a shallow
#   clone whose history stops before the release, N cannot be counted:
#   the name is VERSION+0.gHASH, said in a warning, and dist refuses it;
# - else VERSION alone.
set(HOURGATE_VERSION_FILE_NAME packaging/source-version)

# The file git keeps PATH in (rev-parse --git-path), as an absolute path;
# empty when there is none.
function(hourgate_git_file source_dir path out)
  execute_process(COMMAND "${HOURGATE_GIT}" -C "${source_dir}" rev-parse --git-path "${path}"
    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(file AND NOT IS_ABSOLUTE "${file}")
    set(file "${source_dir}/${file}")
  endif()
  if(NOT file OR NOT EXISTS "${file}")
    set(file "")
  endif()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

function(hourgate_tree_version source_dir version)
  set(name "${version}")
  set(count 0)
  set(exact TRUE)
  set(files "")
  string(REPLACE "." "\\." version_regex "${version}")
  set(version_file "${source_dir}/${HOURGATE_VERSION_FILE_NAME}")
  find_program(HOURGATE_GIT git)
  set(top "")
  if(HOURGATE_GIT AND NOT EXISTS "${version_file}" AND NOT EXISTS "${source_dir}/debian")
    execute_process(COMMAND "${HOURGATE_GIT}" -C "${source_dir}" rev-parse --show-toplevel
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0)
      get_filename_component(top "${top}" REALPATH)
      get_filename_component(real_source "${source_dir}" REALPATH)
      if(NOT top STREQUAL real_source)
        set(top "")
      endif()
    else()
      set(top "")
    endif()
  endif()

  if(EXISTS "${version_file}")
    file(STRINGS "${version_file}" written LIMIT_COUNT 1)
    if(NOT written MATCHES "^${version_regex}(\\+([0-9]+)\\.g[0-9a-f]+)?$")
      message(FATAL_ERROR "${version_file} names ${written}, which is no name of version "
        "${version} (project()'s): VERSION or VERSION+N.gHASH")
    endif()
    set(name "${written}")
    if(CMAKE_MATCH_2)
      set(count ${CMAKE_MATCH_2})
    endif()
    set(files "${version_file}")
  elseif(top)
    set(git "${HOURGATE_GIT}" -C "${source_dir}")
    # The commits that last changed how often each line occurs.
    execute_process(COMMAND ${git} log -1 --format=%H --pickaxe-regex
        "-Sproject\\(hourgate VERSION ${version_regex}([^0-9.]|$)" HEAD -- CMakeLists.txt
      OUTPUT_VARIABLE set_in_project OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${git} log -1 --format=%H -F "-S## ${version} (" HEAD -- CHANGELOG.md
      OUTPUT_VARIABLE set_in_changelog OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${git} rev-parse --short=12 HEAD
      OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(release "")
    set(count "")
    if(set_in_project AND set_in_changelog)
      set(release "${set_in_changelog}")
      execute_process(COMMAND ${git} merge-base --is-ancestor ${set_in_changelog} ${set_in_project}
        RESULT_VARIABLE changelog_first)
      if(changelog_first EQUAL 0)
        set(release "${set_in_project}")
      endif()
    endif()
    # A shallow clone's oldest commits seem to add every line they hold.
    hourgate_git_file("${source_dir}" shallow shallow)
    if(release AND shallow)
      file(STRINGS "${shallow}" boundary)
      list(FIND boundary "${release}" at)
      if(NOT at EQUAL -1)
        set(release "")
      endif()
    endif()
    if(release)
      execute_process(COMMAND ${git} rev-list --count ${release}..HEAD
        OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT hash OR NOT count MATCHES "^[0-9]+$")
      set(count 0)
      set(exact FALSE)
      set(name "${version}+0.g${hash}")
      message(WARNING "The commit that released ${version} is not in this clone's history "
        "(a shallow clone: git fetch --unshallow): this tree is named ${name}, and no source "
        "release can be made of it.")
    elseif(count GREATER 0)
      set(name "${version}+${count}.g${hash}")
    endif()
    # A new commit or another checkout changes the name: HEAD, the branch
    # it names, and the packed references.
    execute_process(COMMAND ${git} symbolic-ref -q HEAD
      OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    foreach(path HEAD packed-refs ${branch})
      hourgate_git_file("${source_dir}" "${path}" file)
      if(file)
        list(APPEND files "${file}")
      endif()
    endforeach()
  endif()
  set(HOURGATE_VERSION "${name}" PARENT_SCOPE)
  set(HOURGATE_VERSION_COUNT "${count}" PARENT_SCOPE)
  set(HOURGATE_VERSION_EXACT "${exact}" PARENT_SCOPE)
  set(HOURGATE_VERSION_FILES "${files}" PARENT_SCOPE)
endfunction()
