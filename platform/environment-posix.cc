#include "platform/environment-posix.h"

#include <unistd.h>

namespace hourgate {
namespace {

// The value when entry is NAME=value for this name, else null.
const char* ValueOf(const char* entry, const char* name) {
  while (*name != '\0' && *entry == *name) {
    ++entry;
    ++name;
  }
  return *name == '\0' && *entry == '=' ? entry + 1 : nullptr;
}

void Take(const char*& slot, const char* value) {
  if (slot == nullptr && value != nullptr) slot = value;
}

}  // namespace

Environment ReadEnvironment(char* const* variables) {
  Environment found;
  if (variables == nullptr) return found;
  for (char* const* v = variables; *v != nullptr; ++v) {
    const char* entry = *v;
    switch (entry[0]) {  // one look at the first byte for most entries
      case 'N':
        Take(found.no_color, ValueOf(entry, "NO_COLOR"));
        break;
      case 'T':
        Take(found.term, ValueOf(entry, "TERM"));
        Take(found.tz, ValueOf(entry, "TZ"));
        Take(found.tzdir, ValueOf(entry, "TZDIR"));
        break;
      default:
        break;
    }
  }
  return found;
}

Environment ReadEnvironment() { return ReadEnvironment(environ); }

}  // namespace hourgate
