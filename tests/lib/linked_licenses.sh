# What a program's link map says it holds, and so which licence texts must
# go with it: sourced, not run.
shopt -s extglob  # before the patterns below are read
#
# licenses_of_map MAP: prints, one a line and sorted, the licence texts
# (packaging/licenses/ names) that the code the linker took in asks its
# binary copies to carry: each archive member that was taken, and each
# object file loaded outside an archive. hourgate's own code (anything
# the build folder holds, named by a relative path) needs LICENSE alone,
# which is not listed; a Windows DLL's import stubs, made from the
# mingw-w64 runtime's public-domain lists, need none. Anything else the
# rules below do not know is printed as "unknown: FILE" and returns 1:
# a new library in the link needs its licence decided, not guessed.
licenses_of_map() {
  local listed status
  listed=$(linked_licenses "$1")
  status=$?
  sort -u <<<"$listed"
  return $status
}
linked_licenses() {
  local map=$1
  [ -s "$map" ] || { echo "unknown: no link map $map"; return 1; }
  # The members: "ARCHIVE(MEMBER)" at the start of a line of the map's
  # first section; the objects: "LOAD FILE" lines naming an object file.
  local linked
  linked=$(sed -n '/^Archive member included/,/^\(Discarded input sections\|Memory Configuration\|Allocating common symbols\)/{
             s/^\([^ (][^(]*\)(\([^)]*\)).*/\1|\2/p
           }' "$map"
           sed -n 's/^LOAD \(.*\.o\(bj\)\{0,1\}\)$/\1|/p' "$map")
  [ -n "$linked" ] || { echo "unknown: nothing linked, as $map says"; return 1; }
  local line path member archive status=0
  while IFS='|' read -r path member; do
    [ -n "$path" ] || continue
    case $path in /*) ;; *) continue ;; esac  # the build's own
    archive=${path##*/}
    case "$archive|$member" in
      # The compiler's run-time libraries and start-up objects.
      libstdc++.a\|* | libsupc++.a\|* | libgcc.a\|* | libgcc_eh.a\|* | libssp.a\|* | \
      crtbegin.o\| | crtend.o\| | crtfastmath.o\|)
        echo GPL-3; echo GCC-exception-3.1 ;;
      # A DLL's import stubs: lib<dll>h.o, lib<dll>sNNNNN.o, lib<dll>t.o.
      lib*.a\|lib*h.o | lib*.a\|lib*t.o | lib*.a\|lib*s[0-9][0-9][0-9][0-9][0-9].o) ;;
      # The mingw-w64 runtime's threads library.
      libpthread.a\|* | libwinpthread.a\|*)
        echo winpthreads ;;
      # Its C library's number conversions, from gdtoa's sources.
      libmingwex.a\|*-@(arithchk|dmisc|dtoa|g__fmt|g_dfmt|g_ffmt|g_xfmt|gdtoa|gethex|gmisc|hd_init|hexnan|misc|qnan|smisc|strtodg|strtodnrp|strtof|strtopx|sum|ulp|mingw_pformat).o)
        echo ZPL-2.1; echo gdtoa ;;
      # Its start-up code and C library.
      libmingw32.a\|* | libmingwex.a\|* | libmsvcrt.a\|* | libmoldname.a\|* | \
      crt1.o\| | crt2.o\| | dllcrt1.o\| | dllcrt2.o\|)
        echo ZPL-2.1 ;;
      *) echo "unknown: $path${member:+($member)}"; status=1 ;;
    esac
  done <<<"$linked"
  return $status
}

# exception_code_of_map MAP: prints, one a line, each archive member the
# link took in that throws or unwinds a C++ exception (the C++ library's
# __throw_ functions, __cxa_throw and the rest of its exception support,
# the unwinder), with what pulled it in: "MEMBER <= FILE (SYMBOL)".
# Nothing when none came in; a map it cannot read is "unknown: ..." and
# returns 1.
exception_code_of_map() {
  local map=$1
  grep -q '^Archive member included' "$map" 2>/dev/null ||
    { echo "unknown: no list of archive members in link map $map"; return 1; }
  # A member's line, then (unless it fits on that line) an indented line
  # with the file and the symbol that pulled it in.
  sed -n '/^Archive member included/,/^\(Discarded input sections\|Memory Configuration\|Allocating common symbols\)/p' "$map" |
    awk '/^[^ ]/ { if (member != "") print member; member = $0; next }
         /^ +[^ ]/ && member != "" { sub(/^ +/, ""); print member " <= " $0; member = ""; next }
         END { if (member != "") print member }' |
    grep -E '(libstdc\+\+|libsupc\+\+)\.a\((functexcept|eh_[a-z_]+)\.o\)|libgcc_eh\.a\(unwind[^)]*\)|__throw_|__cxa_(allocate_exception|throw|rethrow|begin_catch)|__gxx_personality|_Unwind_'
  return 0
}
