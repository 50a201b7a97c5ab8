// Code page 437 bytes of a UTF-8 text that a test holds in a variable (a table of cases);
// a literal goes through platform::cp437(), which checks it when the tests are compiled.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/cp437.h"

namespace testing_support {

// Throws std::invalid_argument on a character that code page 437 lacks (a fault of the
// test's table).
inline std::string cp437_text(std::string_view utf8) {
  return platform::cp437_from_utf8(utf8, [](char32_t) -> char {
    throw std::invalid_argument("a character that code page 437 lacks");
  });
}

}  // namespace testing_support
