// Test helper: the bytes of a text as one string, for comparing and printing.
#ifndef HOURGATE_TESTS_TEXT_STRING_H_
#define HOURGATE_TESTS_TEXT_STRING_H_

#include <string>

#include "timewindow/text.h"

namespace hourgate {

inline std::string ToString(const Text& text) {
  std::string out;
  for (size_t i = 0; i < text.piece_count(); ++i) out += text.piece(i);
  return out;
}

}  // namespace hourgate

#endif  // HOURGATE_TESTS_TEXT_STRING_H_
