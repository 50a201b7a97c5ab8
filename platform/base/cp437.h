// Code page 437: the single-byte character set of every text inside the program.
// Source literals are written in UTF-8 and converted once with cp437(); the terminal
// backend converts to and from Unicode at its edge with the two code-point functions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point that code page 437 byte b shows as (0 shows as a blank).
char32_t cp437_to_unicode(unsigned char b);

// The code page 437 byte for a code point, or nullopt when the code page has none.
// Code points below 128 map to themselves.
std::optional<unsigned char> unicode_to_cp437(char32_t c);

// UTF-8 text as code page 437 bytes. Throws std::invalid_argument on a character that the
// code page lacks or on malformed UTF-8 (a programming error in a literal).
std::string cp437(std::string_view utf8);

// UTF-8 text as code page 437 bytes, where each character that the code page lacks, and
// each malformed byte (as U+FFFD), becomes what `missing` gives for it.
std::string cp437_from_utf8(std::string_view utf8, const std::function<char(char32_t)>& missing);

// Whether the bytes are well-formed UTF-8 holding at least one multi-byte character (and
// so are not code page 437 text).
bool is_multibyte_utf8(std::string_view bytes);

// Code page 437 bytes as UTF-8 text (for tests, diagnostics and the terminal).
std::string to_utf8(std::string_view bytes);

// ASCII letters raised to upper case; every other byte as it is.
inline char raise_case(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace platform
