# The one time given to every file of a package or a release: the
# caller's SOURCE_DATE_EPOCH, else the last commit's time: from git in a
# checkout, else from packaging/commit-time, where the source release wrote
# it (git archive's export-subst), so that a build from the release and one
# from the checkout of its commit give the same bytes. Failing both, the
# date and time of CHANGELOG.md's newest release. Sets the environment's
# SOURCE_DATE_EPOCH when it finds one.
include(${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
function(hourgate_source_date_epoch source_dir)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
  endif()
  set(epoch "")
  find_program(HOURGATE_GIT git)
  if(HOURGATE_GIT AND EXISTS "${source_dir}/.git")
    execute_process(COMMAND "${HOURGATE_GIT}" -C "${source_dir}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$" AND EXISTS "${source_dir}/packaging/commit-time")
    file(STRINGS "${source_dir}/packaging/commit-time" epoch LIMIT_COUNT 1)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    set(epoch "")
    file(STRINGS "${source_dir}/CHANGELOG.md" newest REGEX "^## [0-9]" LIMIT_COUNT 1)
    hourgate_changelog_heading("${newest}" entry)
    if(entry_found)
      execute_process(COMMAND date -u -d "${entry_y}-${entry_m}-${entry_d} ${entry_time} UTC" +%s
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endfunction()
