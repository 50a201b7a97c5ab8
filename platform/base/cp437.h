// Code page 437: the single-byte character set of every text inside the program.
// Source literals are written in UTF-8 and converted with cp437(), which checks each of
// them when the program is compiled; the terminal backend converts to and from Unicode at
// its edge with the two code-point functions.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace cp437_table {

// The code points of bytes 0-31 (0 shows as a blank) and of bytes 128-255.
inline constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

inline constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// What a malformed UTF-8 sequence decodes to.
inline constexpr char32_t kMalformed = 0xFFFD;

// Length of a UTF-8 sequence from its lead byte, or 0 when it cannot lead one.
constexpr std::size_t lead_length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Decodes the character at s[i] and sets len to the bytes it takes; a malformed sequence
// gives kMalformed and takes one byte.
constexpr char32_t decode_one(std::string_view s, std::size_t i, std::size_t& len) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  len = lead_length(lead);
  if (len == 0 || i + len > s.size()) {
    len = 1;
    return kMalformed;
  }
  char32_t c = len == 1 ? lead : lead & (0xFF >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) {
      len = 1;
      return kMalformed;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  return c;
}

}  // namespace cp437_table

// The Unicode code point that code page 437 byte b shows as (0 shows as a blank).
char32_t cp437_to_unicode(unsigned char b);

// The code page 437 byte for a code point, or nullopt when the code page has none.
// Code points below 128 map to themselves.
constexpr std::optional<unsigned char> unicode_to_cp437(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  for (int i = 0; i < 128; ++i)
    if (cp437_table::kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  for (int i = 1; i < 32; ++i)
    if (cp437_table::kLow[i] == c) return static_cast<unsigned char>(i);
  if (c == 0x2302) return 0x7F;
  return std::nullopt;
}

// Whether the UTF-8 text is well formed and every character of it is one of code page 437.
constexpr bool fits_cp437(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 0;
    const char32_t c = cp437_table::decode_one(utf8, i, len);
    if (c == cp437_table::kMalformed || !unicode_to_cp437(c)) return false;
    i += len;
  }
  return true;
}

// A text of the program's own: a UTF-8 literal, checked when the program is compiled. A
// literal with a character that code page 437 lacks (such as "ã" or "õ"), or malformed,
// is no constant here and stops the build.
class Cp437Literal {
 public:
  template <std::size_t N>
  consteval Cp437Literal(const char (&text)[N]) : utf8_(text, N - 1) {
    if (!fits_cp437(utf8_)) throw "a character that code page 437 lacks";
  }
  constexpr std::string_view utf8() const { return utf8_; }

 private:
  std::string_view utf8_;
};

// A literal of the program as code page 437 bytes. It cannot fail at run time.
std::string cp437(Cp437Literal text);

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
