/*
 * Splits text into screen lines. wrap_text finds each line end, expand_tabs turns that line's tabs
 * into blanks, and wrap_line cuts the result into pieces of at most the width, appending them to
 * one shared vector.
 */
#include "platform/base/text_wrap.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int kTabWidth = 8;

std::string expand_tabs(std::string_view line) {
  std::string out;
  for (char ch : line) {
    // A tab fills up to the next multiple of 8: after 3 characters it adds 5 blanks.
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
    // A blank at position 0 would give an empty piece, so the line is cut hard at the width.
    if (blank == std::string::npos || blank == 0) {
      out.push_back(line.substr(0, width));
      line.erase(0, width);
    } else {
      out.push_back(line.substr(0, blank));
      line.erase(0, blank + 1);
    }
  }
  // An empty source line still yields one empty screen line.
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, int width) {
  std::vector<std::string> lines;
  // A width of zero or less is taken as 1.
  const size_t w = static_cast<size_t>(std::max(1, width));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    wrap_line(expand_tabs(text.substr(start, end - start)), w, lines);
    // CR followed by LF is one line end; a final line end adds no empty line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace platform
