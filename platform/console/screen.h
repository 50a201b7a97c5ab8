// The screen: a grid of cells, each one code page 437 byte and a colour attribute, with a
// cursor and the current colour setting. Rows 0 to rows() - 1, columns 0 to cols() - 1
// (at least 25 x 80). Drawing outside the grid is clipped. The terminal shows it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/colour.h"

namespace platform {

struct Cell {
  unsigned char ch = ' ';
  Attr attr = make_attr(7, 0);
  bool operator==(const Cell&) const = default;
};

// A saved rectangle (or the whole screen) with the cursor position at the time.
struct SavedArea {
  int top = 0, left = 0, bottom = -1, right = -1;
  int cursor_row = 0, cursor_col = 0;
  std::vector<Cell> cells;
};

class Screen {
 public:
  explicit Screen(int rows = 25, int cols = 80);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int max_col() const { return cols_ - 1; }

  const Cell& at(int row, int col) const;
  // The bytes of len cells from (row, col), for tests and checks.
  std::string text(int row, int col, int len) const;
  // The whole row as bytes.
  std::string row_text(int row) const;

  // Colour setting: set it from a colour string, read the string back unchanged.
  void set_colour(std::string_view colour_string);
  const std::string& colour() const { return colour_.text(); }
  Attr standard() const { return colour_.standard(); }
  Attr enhanced() const { return colour_.enhanced(); }

  // Whether the screen shows colour (from the terminal's capabilities).
  bool shows_colour() const { return shows_colour_; }
  void set_shows_colour(bool on) { shows_colour_ = on; }

  // Text at a position, in the standard colour or a given attribute; the cursor ends just
  // after the text.
  void put(int row, int col, std::string_view text);
  void put(int row, int col, std::string_view text, Attr attr);

  // Blanks a rectangle in the standard colour; the cursor goes to its top-left corner.
  void clear(int top, int left, int bottom, int right);
  // Blanks the whole grid; the cursor goes to row 0, column 0.
  void clear_all();

  // Frame from an eight-character frame string (top-left, top, top-right, right,
  // bottom-right, bottom, bottom-left, left) with an optional ninth fill character.
  // The cursor ends one row below and one column right of the top-left corner.
  void box(int top, int left, int bottom, int right, std::string_view frame);
  // Preset frames: 2 draws the double line, any other number the single line; no fill.
  void box(int top, int left, int bottom, int right, int preset);
  static const std::string& double_frame();  // "╔═╗║╝═╚║"
  static const std::string& single_frame();  // "┌─┐│┘─└│"
  // Nine light-shading characters: border and inside all "░".
  static const std::string& shading_frame();

  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  void set_cursor(int row, int col);
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool on) { cursor_visible_ = on; }

  SavedArea save(int top, int left, int bottom, int right) const;
  SavedArea save_all() const;
  // Puts the cells back where they were saved, and the cursor.
  void restore(const SavedArea& area);

 private:
  Cell* cell(int row, int col);
  void set(int row, int col, unsigned char ch, Attr attr);

  int rows_, cols_;
  std::vector<Cell> cells_;
  ColourSetting colour_;
  bool shows_colour_ = true;
  int cursor_row_ = 0, cursor_col_ = 0;
  bool cursor_visible_ = true;
};

}  // namespace platform
