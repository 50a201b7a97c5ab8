/*
 * Turns raw file bytes into code page 437 text and shows any text as wrapped lines in a scrolling
 * screen window. load_text_file reads the bytes and file_text_as_cp437 converts them. The
 * conversion runs only when the whole input is valid UTF-8 with at least one multi-byte sequence;
 * anything else passes through unchanged. view_text wraps the text with wrap_text, which splits at
 * CR, LF or CR LF, expands tabs, then breaks each line at blanks.
 */
#include "platform/viewer.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/cp437.h"
#include "platform/hidden_cursor.h"

namespace platform {
namespace {

constexpr int kTabWidth = 8;

std::string expand_tabs(std::string_view line) {
  std::string out;
  for (char ch : line) {
    if (ch == '\t')
      out.append(static_cast<size_t>(kTabWidth - static_cast<int>(out.size()) % kTabWidth), ' ');
    else
      out += ch;
  }
  return out;
}

void wrap_line(std::string line, size_t width, std::vector<std::string>& out) {
  while (line.size() > width) {
    // The search covers positions 0 to width, so a blank exactly at width ends a full line and is
    // dropped: "hello world" at width 5 gives "hello", then "world".
    size_t blank = line.rfind(' ', width);
    // With no usable blank the line is cut hard at width; a blank at 0 would otherwise give an
    // empty line.
    if (blank == std::string::npos || blank == 0) {
      out.push_back(line.substr(0, width));
      line.erase(0, width);
    } else {
      out.push_back(line.substr(0, blank));
      line.erase(0, blank + 1);
    }
  }
  // The remainder is always pushed, so an empty source line still yields one empty line.
  out.push_back(std::move(line));
}

// Length of a UTF-8 sequence from its lead byte, or 0 when it cannot lead one.
size_t utf8_length(unsigned char b) {
  if (b < 0x80) return 1;
  // Bytes 0x80 to 0xC1 and 0xF5 up cannot lead a sequence and give 0.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// A character the code page lacks, as the nearest one it has: Latin letters without their
// accent, typographic dashes and quotes as plain ones; '?' for anything else.
char nearest_cp437(char32_t c) {
  static constexpr struct {
    char32_t from;
    char32_t to;
    char base;
  } kRanges[] = {
      {0xC0, 0xC5, 'A'},     {0xC8, 0xCB, 'E'},      {0xCC, 0xCF, 'I'},     {0xD2, 0xD6, 'O'},
      {0xD9, 0xDC, 'U'},     {0xE0, 0xE5, 'a'},      {0xE8, 0xEB, 'e'},     {0xEC, 0xEF, 'i'},
      {0xF2, 0xF6, 'o'},     {0xF9, 0xFC, 'u'},      {0xDD, 0xDD, 'Y'},     {0xFD, 0xFD, 'y'},
      {0x2010, 0x2015, '-'}, {0x2018, 0x201B, '\''}, {0x201C, 0x201F, '"'},
  };
  for (const auto& r : kRanges)
    if (c >= r.from && c <= r.to) return r.base;
  return '?';
}

// The code point of one well-formed UTF-8 sequence.
char32_t decode_utf8(std::string_view seq) {
  const unsigned char lead = static_cast<unsigned char>(seq[0]);
  // The mask keeps the lead's payload bits (0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes): C3 A9 gives
  // (0x03 << 6) | 0x29 = 0xE9.
  char32_t c = seq.size() == 1 ? lead : lead & (0xFF >> (seq.size() + 1));
  for (size_t k = 1; k < seq.size(); ++k)
    c = (c << 6) | (static_cast<unsigned char>(seq[k]) & 0x3F);
  return c;
}

bool is_utf8_with_multibyte(std::string_view s) {
  bool multibyte = false;
  for (size_t i = 0; i < s.size();) {
    size_t len = utf8_length(static_cast<unsigned char>(s[i]));
    // A sequence running past the end, or a bad continuation byte, rejects the whole text.
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    multibyte = multibyte || len > 1;
    i += len;
  }
  // Pure ASCII gives false, so it is left as it stands.
  return multibyte;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, int width) {
  std::vector<std::string> lines;
  // A width below 1 is taken as 1, so every pass of wrap_line shortens the line.
  const size_t w = static_cast<size_t>(std::max(1, width));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    wrap_line(expand_tabs(text.substr(start, end - start)), w, lines);
    // CR LF counts as one break; a final break adds no empty line, since the loop stops once start
    // reaches the end: "a\r\nb" gives "a" and "b".
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

void view_text(Runtime& rt, int top, int left, int bottom, int right, std::string_view text,
               int line_length) {
  const std::vector<std::string> lines =
      wrap_text(text, line_length > 0 ? line_length : right - left);
  const int height = std::max(1, bottom - top + 1);
  const int width = std::max(0, right - left + 1);
  // The last top row keeps the final page full; text shorter than the window gives 0, so nothing
  // scrolls.
  const int last_top = std::max(0, static_cast<int>(lines.size()) - height);
  Screen& s = rt.screen;
  HiddenCursor hidden(s);
  int first = 0;
  while (true) {
    for (int r = 0; r < height; ++r) {
      const size_t i = static_cast<size_t>(first + r);
      std::string row = i < lines.size() ? lines[i] : std::string();
      // Padding with blanks overwrites what the row showed before, and a longer line is cut to the
      // window.
      row.resize(static_cast<size_t>(width), ' ');
      s.put(top + r, left, row);
    }
    switch (rt.keys.wait_interactive()) {
      case key::kEsc:
        return;
      case key::kUp:
        --first;
        break;
      case key::kDown:
        ++first;
        break;
      case key::kPgUp:
        first -= height;
        break;
      case key::kPgDn:
        first += height;
        break;
      case key::kHome:
        first = 0;
        break;
      case key::kEnd:
        first = last_top;
        break;
      default:
        break;
    }
    // Clamping after every key makes Up on the first row and PgDn on the last page do nothing.
    first = std::clamp(first, 0, last_top);
  }
}

std::optional<std::string> load_text_file(const std::filesystem::path& path) {
  std::error_code ec;
  // The error_code form keeps a failing check from throwing.
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() counts as failure: reading to the end normally sets eof and fail.
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string file_text_as_cp437(std::string_view bytes) {
  if (!is_utf8_with_multibyte(bytes)) return std::string(bytes);
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = utf8_length(static_cast<unsigned char>(bytes[i]));
    const char32_t c = decode_utf8(bytes.substr(i, len));
    const auto b = unicode_to_cp437(c);
    // A character the code page lacks falls back to nearest_cp437, so U+2013 becomes '-'.
    out += b ? static_cast<char>(*b) : nearest_cp437(c);
    i += len;
  }
  return out;
}

}  // namespace platform
