#!/usr/bin/env bash
# The musl programs are linked from musl's files, the compiler's own
# (libgcc, the crt begin and end files) and the build's, and from nothing
# else: no library of glibc's is even opened, so none of its code can come
# in. Each program's link line (the Makefiles' link.txt) is run again with
# the linker's --trace, which names every file it opens.
#   musl_link_test.sh BUILD_DIR MUSL_LIB_DIR LIBGCC PROGRAM...
set -u
build=$(cd "$1" && pwd)
musl_lib=$(realpath "$2")
gcc_dir=$(dirname "$(realpath "$3")")
shift 3
source "$(dirname "$0")/lib/common.sh"
work_folder work

for program in "$@"; do
  link=$build/CMakeFiles/$program.dir/link.txt
  [ -f "$link" ] || { fail "$program: no link line at $link (the Makefiles' generator writes one)"; continue; }
  grep -q " -o $program " "$link" || { fail "$program: its link line names no output $program"; continue; }
  line=$(sed "s| -o $program | -o '$work/$program' -Wl,--trace |" "$link")
  if ! opened=$(cd "$build" && eval "$line" 2>&1); then
    fail "$program: the link line failed again with --trace: $(tail -n 3 <<<"$opened")"
    continue
  fi
  [ -n "$opened" ] && pass || { fail "$program: the linker named no file it opened"; continue; }
  grep -qx "$musl_lib/libc.a" <<<"$(while read -r file; do realpath -m "$file"; done <<<"$opened")" &&
    pass || fail "$program: musl's libc.a was not opened: $opened"
  stray=""
  while read -r file; do
    case $file in /*) ;; *) file=$build/$file ;; esac
    file=$(realpath -m "$file")
    case $file in
      "$musl_lib"/* | "$gcc_dir"/* | "$build"/*) ;;
      *) stray+=" $file" ;;
    esac
  done <<<"$opened"
  [ -z "$stray" ] && pass || fail "$program: the link opened files that are neither musl's, the compiler's nor the build's:$stray"
done
finish
