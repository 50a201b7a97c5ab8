/*
 * Converts between code page 437 bytes and Unicode. Single bytes map through the fixed tables in
 * cp437.h, UTF-8 text is decoded one sequence at a time with decode_one and each code point is
 * looked up with unicode_to_cp437, and to_utf8 re-encodes each byte's code point.
 */
#include "platform/base/cp437.h"

namespace platform {
namespace {

using cp437_table::decode_one;
using cp437_table::kHigh;
using cp437_table::kLow;
using cp437_table::kMalformed;

// Standard UTF-8 encoding, with one byte below 0x80, two below 0x800, three below 0x10000 and four
// otherwise; U+00E9 gives 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t cp437_to_unicode(unsigned char b) {
  if (b < 0x20) return kLow[b];
  if (b < 0x7F) return b;
  // Byte 0x7F is the only byte of the printable range that is not shown as itself.
  if (b == 0x7F) return 0x2302;
  return kHigh[b - 0x80];
}

std::string cp437(Cp437Literal text) {
  // Every character was checked when the program was compiled: nothing is ever missing.
  return cp437_from_utf8(text.utf8(), [](char32_t) { return '?'; });
}

std::string cp437_from_utf8(std::string_view utf8, const std::function<char(char32_t)>& missing) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 0;
    const char32_t c = decode_one(utf8, i, len);
    i += len;
    // Malformed input skips the lookup and reaches `missing` as U+FFFD.
    auto mapped = c == kMalformed ? std::nullopt : unicode_to_cp437(c);
    out += mapped ? static_cast<char>(*mapped) : missing(c);
  }
  return out;
}

bool is_multibyte_utf8(std::string_view bytes) {
  bool multibyte = false;
  for (size_t i = 0; i < bytes.size();) {
    size_t len = 0;
    // One malformed sequence makes the whole text count as not UTF-8, even after multi-byte
    // characters were seen.
    if (decode_one(bytes, i, len) == kMalformed) return false;
    multibyte = multibyte || len > 1;
    i += len;
  }
  return multibyte;
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) append_utf8(out, cp437_to_unicode(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace platform
