#!/usr/bin/env bash
# Every program of a dynamic build is linked with the same -z options, the
# tests' as well as hourgate's, and hourgate has its relocations read-only
# after start (relro, now), whatever LDFLAGS give: a build log checker
# (blhc) asks the flags of one executable of all. Configured only, for
# LDFLAGS with none, one and both of the options; the link lines are the
# Makefiles' link.txt.
#   link_flags_test.sh SOURCE_DIR C_COMPILER CXX_COMPILER
set -u
source_dir=$1
source "$source_dir/tests/lib/common.sh"
work_folder work

for ldflags in "" "-Wl,-z,relro" "-Wl,-z,relro -Wl,-z,now"; do
  folder=$work/build-$(tr -c 'a-z\n' '-' <<<"${ldflags:-none}")
  if ! cmake -S "$source_dir" -B "$folder" -G "Unix Makefiles" -DHOURGATE_STATIC=OFF \
      -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3" \
      -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >"$folder.log" 2>&1; then
    fail "LDFLAGS '$ldflags': the dynamic build does not configure: $(tail -n 5 "$folder.log")"
    continue
  fi
  # Each executable's -z options with the build's LDFLAGS (which CMake puts
  # on every link line), one line a program: NAME OPTION...
  lines=""
  while read -r link; do
    grep -q -- ' -o ' "$link" || continue
    grep -qE '(^| )(ar|[^ ]*-ar) ' "$link" && continue  # a static library
    name=$(basename "$(dirname "$link")" .dir)
    options=$(grep -oE -- '-z,[a-z]+' "$link" | sort -u | tr '\n' ' ')
    lines+="$name ${options:-(no -z option)}"$'\n'
  done < <(find "$folder" -name link.txt | sort)
  programs=$(grep -c . <<<"$lines")
  [ "$programs" -ge 4 ] && pass || fail "LDFLAGS '$ldflags': only $programs programs' link lines found"
  grep -qx 'hourgate -z,now -z,relro ' <<<"$lines" && pass ||
    fail "LDFLAGS '$ldflags': hourgate is not linked with -z relro and -z now: $(grep '^hourgate ' <<<"$lines")"
  kinds=$(grep . <<<"$lines" | cut -d' ' -f2- | sort -u)
  [ "$(grep -c . <<<"$kinds")" -eq 1 ] && pass ||
    fail "LDFLAGS '$ldflags': the programs are linked with different -z options:
$lines"
done
finish
