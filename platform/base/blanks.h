// Texts without their leading or trailing blanks (the character ' ' only; other white space
// is kept). Each gives a view into the text it is handed, so the text must outlive it.
#pragma once

#include <string_view>

namespace platform {

inline std::string_view trim_left(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

inline std::string_view trim_right(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

inline std::string_view trim(std::string_view text) { return trim_left(trim_right(text)); }

// Whether the text is empty or all blanks.
inline bool is_blank(std::string_view text) { return trim_left(text).empty(); }

}  // namespace platform
