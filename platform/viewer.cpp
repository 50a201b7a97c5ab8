#include "platform/viewer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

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
    size_t blank = line.rfind(' ', width);
    if (blank == std::string::npos || blank == 0) {
      out.push_back(line.substr(0, width));
      line.erase(0, width);
    } else {
      out.push_back(line.substr(0, blank));
      line.erase(0, blank + 1);
    }
  }
  out.push_back(std::move(line));
}

// Length of a UTF-8 sequence from its lead byte, or 0 when it cannot lead one.
size_t utf8_length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

bool is_utf8_with_multibyte(std::string_view s) {
  bool multibyte = false;
  for (size_t i = 0; i < s.size();) {
    size_t len = utf8_length(static_cast<unsigned char>(s[i]));
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    multibyte = multibyte || len > 1;
    i += len;
  }
  return multibyte;
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, int width) {
  std::vector<std::string> lines;
  const size_t w = static_cast<size_t>(std::max(1, width));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    wrap_line(expand_tabs(text.substr(start, end - start)), w, lines);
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
  const int last_top = std::max(0, static_cast<int>(lines.size()) - height);
  Screen& s = rt.screen;
  HiddenCursor hidden(s);
  int first = 0;
  while (true) {
    for (int r = 0; r < height; ++r) {
      const size_t i = static_cast<size_t>(first + r);
      std::string row = i < lines.size() ? lines[i] : std::string();
      row.resize(static_cast<size_t>(width), ' ');
      s.put(top + r, left, row);
    }
    switch (rt.keys.wait_interactive()) {
      case key::kEsc: return;
      case key::kUp: --first; break;
      case key::kDown: ++first; break;
      case key::kPgUp: first -= height; break;
      case key::kPgDn: first += height; break;
      case key::kHome: first = 0; break;
      case key::kEnd: first = last_top; break;
      default: break;
    }
    first = std::clamp(first, 0, last_top);
  }
}

std::optional<std::string> load_text_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string file_text_as_cp437(std::string_view bytes) {
  if (!is_utf8_with_multibyte(bytes)) return std::string(bytes);
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = utf8_length(static_cast<unsigned char>(bytes[i]));
    try {
      out += cp437(bytes.substr(i, len));
    } catch (const std::invalid_argument&) {
      out += '?';
    }
    i += len;
  }
  return out;
}

}  // namespace platform
