# The one time given to every file of a package or a release: the
# caller's SOURCE_DATE_EPOCH, else the last commit's time, else (a source
# release has no history) the date of CHANGELOG.md's newest entry. Sets
# the environment's SOURCE_DATE_EPOCH when it finds one.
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
  if(NOT epoch)
    file(STRINGS "${source_dir}/CHANGELOG.md" newest REGEX "^## " LIMIT_COUNT 1)
    string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+" newest "${newest}")
    if(newest)
      execute_process(COMMAND date -u -d "${newest}" +%s OUTPUT_VARIABLE epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(epoch)
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endfunction()
