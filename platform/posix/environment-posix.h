// The environment variables the POSIX layer reads, found in one pass over
// the environment rather than one scan a variable.
#ifndef HOURGATE_PLATFORM_ENVIRONMENT_POSIX_H_
#define HOURGATE_PLATFORM_ENVIRONMENT_POSIX_H_

namespace hourgate {

// Each is the variable's value, or null when it is not set.
struct Environment {
  const char* no_color = nullptr;
  const char* term = nullptr;
  const char* tz = nullptr;
  const char* tzdir = nullptr;
  const char* lc_all = nullptr;
  const char* lc_ctype = nullptr;
  const char* lang = nullptr;
};

// Whether the terminal's character set is UTF-8: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty names UTF-8 (or utf8, in any
// case). Read from the names alone, without loading locale data.
bool CharsetIsUtf8(const Environment& env);

// From a NULL-ended list of NAME=value strings; the first of each name
// counts, as getenv finds it.
Environment ReadEnvironment(char* const* variables);

// This process's environment.
Environment ReadEnvironment();

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_ENVIRONMENT_POSIX_H_
