# The flags distributions build with, for the tests that build as they do:
# sourced, not run.
#   distribution_flags debian|fedora [gcc|clang]
# sets flags_c, flags_cxx and flags_ld (the preprocessor's flags are in the
# first two, as CMake passes no CPPFLAGS of its own).
#   debian  this system's dpkg-buildflags with hardening=+all, and on
#           x86-64 -fcf-protection, which later dpkg's hardening=+all adds
#           there (its "branch" feature), and -D_GLIBCXX_ASSERTIONS, as a
#           maintainer adds them with DEB_*FLAGS_MAINT_APPEND.
#   fedora  redhat-rpm-config's %optflags and %build_ldflags, without the
#           gcc driver settings only Fedora has (its PIE and annobin
#           driver files); with clang, its LTO is -flto=thin, as redhat-rpm-config
#           sets it for clang.
# debian_maint_options sets debian_options to the maintainer's settings
# of Debian's flags above, as debian/rules or the builder's environment
# gives them to dpkg-buildflags.
debian_maint_options() {
  local append=""
  [ "$(uname -m)" = x86_64 ] && append="-fcf-protection"
  debian_options=(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_APPEND="$append"
    DEB_CXXFLAGS_MAINT_APPEND="${append:+$append }-D_GLIBCXX_ASSERTIONS")
}
distribution_flags() {
  local distribution=$1 compiler=${2:-gcc}
  case $distribution in
  debian)
    debian_maint_options
    local buildflags=(env "${debian_options[@]}" dpkg-buildflags)
    flags_c="$("${buildflags[@]}" --get CPPFLAGS) $("${buildflags[@]}" --get CFLAGS)"
    flags_cxx="$("${buildflags[@]}" --get CPPFLAGS) $("${buildflags[@]}" --get CXXFLAGS)"
    flags_ld=$("${buildflags[@]}" --get LDFLAGS)
    ;;
  fedora)
    # gcc's fat LTO objects link without LTO's flag; clang's thin ones are
    # bitcode alone, which its flag at the link turns into code.
    local lto="-flto=auto -ffat-lto-objects" link_lto=""
    [ "$compiler" = clang ] && lto="-flto=thin" link_lto="-flto=thin"
    flags_c="-O2 $lto -fexceptions -g -grecord-gcc-switches -pipe -Wall"
    flags_c+=" -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS"
    flags_c+=" -fstack-protector-strong -fasynchronous-unwind-tables -fstack-clash-protection"
    [ "$(uname -m)" = x86_64 ] &&
      flags_c+=" -m64 -march=x86-64 -mtune=generic -fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer"
    flags_cxx=$flags_c
    flags_ld="-Wl,-z,relro -Wl,--as-needed -Wl,-z,pack-relative-relocs -Wl,-z,now -Wl,--build-id=sha1${link_lto:+ $link_lto}"
    ;;
  *)
    echo "no flags of a distribution called $distribution" >&2
    return 1
    ;;
  esac
}
