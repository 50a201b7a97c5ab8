// The system's comparison of texts: it looks at as many characters as the right-hand text
// has, so a left text that begins with the right-hand one counts as equal and every text
// equals the empty text; otherwise the first differing character decides by its code, and
// a left text that ends first is the smaller.
#pragma once

#include <string_view>

namespace platform {

inline bool text_equals(std::string_view left, std::string_view right) {
  return left.size() >= right.size() && left.substr(0, right.size()) == right;
}

inline bool text_less(std::string_view left, std::string_view right) {
  for (std::size_t i = 0; i < right.size(); ++i) {
    if (i == left.size()) return true;
    const auto l = static_cast<unsigned char>(left[i]);
    const auto r = static_cast<unsigned char>(right[i]);
    if (l != r) return l < r;
  }
  return false;
}

}  // namespace platform
