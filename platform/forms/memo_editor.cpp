/*
 * Edits a multi-line text in a window. The text is split into lines held by Memo, which applies
 * each edit to the lines and cursor and keeps the window's scroll offsets following the cursor.
 * edit_memo loops: it redraws the window, waits interactively for a key and dispatches it. Only
 * Ctrl-W joins the lines back into the result.
 */
#include "platform/forms/memo_editor.h"

#include <algorithm>
#include <vector>

#include "platform/console/keyboard.h"

namespace platform {
namespace {

constexpr int kTabWidth = 8;

// Each CR, LF or CR LF starts a new line, so the result always has at least one line:
// "a\r\nb\rc\n" gives "a", "b", "c" and an empty last line.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// CR LF goes only between lines, so an empty last line left by a trailing break gives back a
// trailing CR LF.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// The edit: the lines, the cursor (line, column) and the window's first line and column.
struct Memo {
  std::vector<std::string> lines;
  int line = 0, col = 0;
  int first_line = 0, first_col = 0;

  std::string& current() { return lines[static_cast<std::size_t>(line)]; }
  int length() const { return static_cast<int>(lines[static_cast<std::size_t>(line)].size()); }
  int last_line() const { return static_cast<int>(lines.size()) - 1; }

  void insert(char c, bool overwrite) {
    std::string& s = current();
    const auto at = static_cast<std::size_t>(col);
    if (overwrite && at < s.size())
      s[at] = c;
    else
      s.insert(at, 1, c);
    ++col;
  }
  void break_line() {
    std::string rest = current().substr(static_cast<std::size_t>(col));
    current().erase(static_cast<std::size_t>(col));
    lines.insert(lines.begin() + line + 1, std::move(rest));
    ++line;
    col = 0;
  }
  // At the end of a line, Del pulls the next line up onto it; at the end of the last line it does
  // nothing.
  void del() {
    if (col < length()) {
      current().erase(static_cast<std::size_t>(col), 1);
    } else if (line < last_line()) {
      current() += lines[static_cast<std::size_t>(line + 1)];
      lines.erase(lines.begin() + line + 1);
    }
  }
  // At column 0 the cursor moves to the end of the previous line, and del() joins the two lines.
  void backspace() {
    if (col > 0) {
      --col;
      del();
    } else if (line > 0) {
      --line;
      col = length();
      del();
    }
  }
  // Clamps the line to the text and the column to the new line's length, so PgDn past the end
  // lands on the last line.
  void vertical(int n) {
    line = std::clamp(line + n, 0, last_line());
    col = std::min(col, length());
  }
  // Keeps the cursor inside the window of height h and width w, scrolled sideways only
  // while the cursor's column lies beyond the window's width.
  void follow(int h, int w) {
    if (line < first_line) first_line = line;
    if (line >= first_line + h) first_line = line - h + 1;
    if (col < w)
      first_col = 0;
    else if (col < first_col)
      first_col = col;
    else if (col >= first_col + w)
      first_col = col - w + 1;
  }
};

}  // namespace

std::string edit_memo(Runtime& rt, int top, int left, int bottom, int right,
                      std::string_view text) {
  // A window with bottom above top, or right left of left, still gets one row or one column.
  const int height = std::max(1, bottom - top + 1);
  const int width = std::max(1, right - left + 1);
  Screen& s = rt.screen;
  const bool cursor_was_visible = s.cursor_visible();
  s.set_cursor_visible(true);
  Memo m{split_lines(text)};
  bool overwrite = false;
  // Starts as the given text, so Esc returns it unchanged.
  std::string result(text);
  for (;;) {
    m.follow(height, width);
    for (int r = 0; r < height; ++r) {
      const auto i = static_cast<std::size_t>(m.first_line + r);
      std::string row;
      if (i < m.lines.size() && m.lines[i].size() > static_cast<std::size_t>(m.first_col))
        row = m.lines[i].substr(static_cast<std::size_t>(m.first_col),
                                static_cast<std::size_t>(width));
      // Short lines, and lines that do not reach the first column, are padded with blanks so that
      // every row of the window is fully overwritten.
      row.resize(static_cast<std::size_t>(width), ' ');
      s.put(top + r, left, row);
    }
    s.set_cursor(top + m.line - m.first_line, left + m.col - m.first_col);
    const int k = rt.keys.wait_interactive();
    if (k == key::kEsc) break;
    if (k == key::kCtrlW) {
      result = join_lines(m.lines);
      break;
    }
    switch (k) {
      case key::kLeft:
        if (m.col > 0) {
          --m.col;
        } else if (m.line > 0) {
          m.vertical(-1);
          m.col = m.length();
        }
        break;
      case key::kRight:
        if (m.col < m.length()) {
          ++m.col;
        } else if (m.line < m.last_line()) {
          m.vertical(1);
          m.col = 0;
        }
        break;
      case key::kUp:
        m.vertical(-1);
        break;
      case key::kDown:
        m.vertical(1);
        break;
      case key::kPgUp:
        m.vertical(-height);
        break;
      case key::kPgDn:
        m.vertical(height);
        break;
      case key::kHome:
        m.col = 0;
        break;
      case key::kEnd:
        m.col = m.length();
        break;
      case key::kCtrlHome:
        m.line = m.col = 0;
        break;
      case key::kEnter:
        m.break_line();
        break;
      case key::kBackspace:
        m.backspace();
        break;
      case key::kDel:
        m.del();
        break;
      case key::kIns:
        overwrite = !overwrite;
        break;
      case key::kTab:
        // The do-while inserts at least one blank: from column 5 three blanks reach 8, and from
        // column 8 eight blanks reach 16.
        do m.insert(' ', false);
        while (m.col % kTabWidth != 0);
        break;
      default:
        if (k >= 32 && k <= 255) m.insert(static_cast<char>(k), overwrite);
        break;
    }
  }
  s.set_cursor_visible(cursor_was_visible);
  return result;
}

}  // namespace platform
