// What compiled C++ code may call that otherwise only the C++ runtime
// library provides, defined here so that the program links with the C
// library alone, whatever checking the build's flags add: a
// distribution's -D_GLIBCXX_ASSERTIONS makes the standard headers call
// std::__glibcxx_assert_fail, and a pure virtual call (never made, but
// named in the vtables of an unoptimised build) __cxa_pure_virtual.
#include <cstdlib>

// Either is a fault of the program: it ends at once, as the C++ runtime's
// own would, by SIGABRT, and writes nothing.
extern "C" [[noreturn]] void __cxa_pure_virtual() { std::abort(); }

// libstdc++ declares the hook first, under _GLIBCXX_ASSERTIONS, with the GNU
// attribute; a standard [[noreturn]] may only be on the first declaration,
// which clang enforces, so this definition carries the GNU one as well.
namespace std {
__attribute__((__noreturn__)) void __glibcxx_assert_fail(const char*, int, const char*,
                                                         const char*) noexcept {
  std::abort();
}
}  // namespace std
