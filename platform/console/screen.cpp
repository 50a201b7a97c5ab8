/*
 * Keeps the screen as a row-major vector of cells, where (row, col) sits at index row * cols +
 * col; on 80 columns, (2, 5) is 165. Reads outside the grid see a shared blank cell, and writes go
 * through cell(), which gives null there, so every drawing routine clips. Drawing routines end by
 * moving the cursor, and save/restore copy a rectangle together with the cursor position.
 */
#include "platform/console/screen.h"

#include "platform/base/cp437.h"

namespace platform {

Screen::Screen(int rows, int cols) : rows_(rows), cols_(cols), cells_(static_cast<size_t>(rows * cols)) {}

const Cell& Screen::at(int row, int col) const {
  static const Cell blank;
  // Out-of-range reads return the default blank (a space in attribute 7 on 0), so text() and
  // save() still yield one entry for each cell asked for.
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return blank;
  return cells_[static_cast<size_t>(row * cols_ + col)];
}

Cell* Screen::cell(int row, int col) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return nullptr;
  return &cells_[static_cast<size_t>(row * cols_ + col)];
}

void Screen::set(int row, int col, unsigned char ch, Attr attr) {
  if (Cell* c = cell(row, col)) {
    c->ch = ch;
    c->attr = attr;
  }
}

std::string Screen::text(int row, int col, int len) const {
  std::string out;
  for (int i = 0; i < len; ++i) out += static_cast<char>(at(row, col + i).ch);
  return out;
}

std::string Screen::row_text(int row) const { return text(row, 0, cols_); }

void Screen::set_colour(std::string_view colour_string) {
  colour_ = ColourSetting(colour_string);
}

void Screen::put(int row, int col, std::string_view text) { put(row, col, text, standard()); }

void Screen::put(int row, int col, std::string_view text, Attr attr) {
  for (size_t i = 0; i < text.size(); ++i)
    set(row, col + static_cast<int>(i), static_cast<unsigned char>(text[i]), attr);
  // The cursor moves past the whole text even when part of it was clipped, so it can end outside
  // the grid.
  set_cursor(row, col + static_cast<int>(text.size()));
}

void Screen::clear(int top, int left, int bottom, int right) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) set(r, c, ' ', standard());
  set_cursor(top, left);
}

void Screen::clear_all() {
  for (Cell& c : cells_) c = Cell{' ', standard()};
  set_cursor(0, 0);
}

const std::string& Screen::double_frame() {
  static const std::string f = cp437("╔═╗║╝═╚║");
  return f;
}

const std::string& Screen::single_frame() {
  static const std::string f = cp437("┌─┐│┘─└│");
  return f;
}

const std::string& Screen::shading_frame() {
  static const std::string f = cp437("░░░░░░░░░");
  return f;
}

void Screen::box(int top, int left, int bottom, int right, int preset) {
  box(top, left, bottom, right, preset == 2 ? double_frame() : single_frame());
}

void Screen::box(int top, int left, int bottom, int right, std::string_view frame) {
  auto ch = [&](size_t i) -> unsigned char {
    return i < frame.size() ? static_cast<unsigned char>(frame[i]) : ' ';
  };
  const Attr a = standard();
  // The fill is drawn first and only when there is a ninth character; with a shorter frame string
  // the inside is left untouched. Any border character missing from the string draws as a blank.
  if (frame.size() >= 9) {
    for (int r = top + 1; r < bottom; ++r)
      for (int c = left + 1; c < right; ++c) set(r, c, ch(8), a);
  }
  for (int c = left + 1; c < right; ++c) {
    set(top, c, ch(1), a);
    set(bottom, c, ch(5), a);
  }
  for (int r = top + 1; r < bottom; ++r) {
    set(r, left, ch(7), a);
    set(r, right, ch(3), a);
  }
  set(top, left, ch(0), a);
  set(top, right, ch(2), a);
  set(bottom, right, ch(4), a);
  set(bottom, left, ch(6), a);
  set_cursor(top + 1, left + 1);
}

void Screen::set_cursor(int row, int col) {
  cursor_row_ = row;
  cursor_col_ = col;
}

SavedArea Screen::save(int top, int left, int bottom, int right) const {
  SavedArea s{top, left, bottom, right, cursor_row_, cursor_col_, {}};
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) s.cells.push_back(at(r, c));
  return s;
}

SavedArea Screen::save_all() const { return save(0, 0, rows_ - 1, cols_ - 1); }

void Screen::restore(const SavedArea& s) {
  size_t i = 0;
  // i advances for clipped cells too, keeping it aligned with the order in which save() pushed
  // them, so a rectangle saved partly off the grid restores only its on-grid part.
  for (int r = s.top; r <= s.bottom; ++r)
    for (int c = s.left; c <= s.right; ++c, ++i)
      if (Cell* cl = cell(r, c)) *cl = s.cells[i];
  set_cursor(s.cursor_row, s.cursor_col);
}

}  // namespace platform
