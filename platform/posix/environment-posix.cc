/*
 * Collects the wanted variables in one walk over the list and judges from the locale ones whether
 * text is UTF-8. The slots point into the caller's strings, so they hold only as long as those
 * strings stay unchanged.
 */
#include "platform/posix/environment-posix.h"

#include <unistd.h>

#include <initializer_list>

namespace hourgate {
namespace {

// The value when entry is NAME=value for this name, else null.
const char* ValueOf(const char* entry, const char* name) {
  // A short entry's NUL differs from every byte left in name, so the loop stops there.
  // TZDIR=/zones tried as TZ stops at D, not '=', and gives null.
  while (*name != '\0' && *entry == *name) {
    ++entry;
    ++name;
  }
  return *name == '\0' && *entry == '=' ? entry + 1 : nullptr;
}

void Take(const char*& slot, const char* value) {
  // An empty value is still a non-null pointer, so it fills the slot and shuts out later
  // duplicates.
  if (slot == nullptr && value != nullptr) slot = value;
}

}  // namespace

Environment ReadEnvironment(char* const* variables) {
  Environment found;
  if (variables == nullptr) return found;
  for (char* const* v = variables; *v != nullptr; ++v) {
    const char* entry = *v;
    // One look at the first byte settles most entries.
    switch (entry[0]) {
      case 'T':
        if (entry[1] == 'Z') {
          Take(found.tz, ValueOf(entry, "TZ"));
          Take(found.tzdir, ValueOf(entry, "TZDIR"));
        } else {
          Take(found.term, ValueOf(entry, "TERM"));
        }
        break;
      case 'N':
        Take(found.no_color, ValueOf(entry, "NO_COLOR"));
        break;
      case 'L':
        if (entry[1] == 'C') {
          Take(found.lc_all, ValueOf(entry, "LC_ALL"));
          Take(found.lc_ctype, ValueOf(entry, "LC_CTYPE"));
        } else {
          Take(found.lang, ValueOf(entry, "LANG"));
        }
        break;
      default:
        break;
    }
  }
  return found;
}

Environment ReadEnvironment() { return ReadEnvironment(environ); }

bool CharsetIsUtf8(const Environment& env) {
  const char* name = nullptr;
  for (const char* value : {env.lc_all, env.lc_ctype, env.lang}) {
    // An empty value passes the choice on, but LC_ALL=C ends it even when LANG is C.UTF-8.
    if (value != nullptr && value[0] != '\0') {
      name = value;
      break;
    }
  }
  if (name == nullptr) return false;  // the C locale: ASCII
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (const char* at = name; *at != '\0'; ++at) {
    // "utf-8" or "utf8", in any case.
    if (lower(at[0]) == 'u' && lower(at[1]) == 't' && lower(at[2]) == 'f') {
      // For "UTF-16" rest starts at the 1, so the scan goes on.
      const char* rest = at[3] == '-' ? at + 4 : at + 3;
      if (rest[0] == '8') return true;
    }
  }
  return false;
}

}  // namespace hourgate
