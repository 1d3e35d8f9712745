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
};

// From a NULL-ended list of NAME=value strings; the first of each name
// counts, as getenv finds it.
Environment ReadEnvironment(char* const* variables);

// This process's environment.
Environment ReadEnvironment();

}  // namespace hourgate

#endif  // HOURGATE_PLATFORM_ENVIRONMENT_POSIX_H_
