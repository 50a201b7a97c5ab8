/*
 * Tests TELA, which draws the title, the boxes, the bottom bar and the shadowed centre box using
 * the TIT, SOMBRA and ANT names. It also tests LIMPA, LIMPAMEN and NADA, which clear all, one row
 * or nothing, and QUADRO, which draws a frame by numbered type. fill_rows_with_letters fills each
 * row with one letter, so row 1 reads b, row 10 reads k and row 23 reads x. A cell still showing
 * its row's letter after a call was left untouched.
 */
#include "shell/screen_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "tests/support/cp437_text.h"
#include "tests/support/scenario.h"

namespace shell {
namespace {

using platform::cp437;
using platform::make_attr;
using testing_support::fill_rows_with_letters;
using testing_support::Scenario;

// The title starts at (80 - length) / 2, rounded down: 20 characters give 30, 21 give 29, and 80
// give 0. The cell to its left must be blank.
TEST(Tela, TitleStandsCentredWithAHalfColumnDropped) {
  struct Case {
    std::string title;
    int col;
  };
  const std::vector<Case> cases = {
      {std::string(20, 'T'), 30}, {std::string(21, 'T'), 29}, {std::string(80, 'T'), 0}};
  for (const Case& c : cases) {
    Scenario sc;
    sc.rt.names.assign("TIT", c.title);
    sc.rt.names.assign("SOMBRA", 1);
    TELA(sc.rt);
    const platform::Screen& s = sc.screen();
    EXPECT_EQ(s.text(1, c.col, static_cast<int>(c.title.size())), c.title) << c.title.size();
    if (c.col > 0) {
      EXPECT_EQ(s.text(1, c.col - 1, 1), " ");
    }
  }
  // Row 1 keeps its letter b, so neither an empty TIT nor a numeric one writes anything.
  Scenario empty;  // an empty title shows nothing; nor does one that is not a text
  fill_rows_with_letters(empty.rt.screen);
  empty.rt.names.assign("TIT", "");
  TELA(empty.rt);
  EXPECT_EQ(empty.screen().text(1, 1, 78), std::string(78, 'b'));
  Scenario number;
  fill_rows_with_letters(number.rt.screen);
  number.rt.names.assign("TIT", 7);
  TELA(number.rt);
  EXPECT_EQ(number.screen().text(1, 1, 78), std::string(78, 'b'));

  Scenario long_title;  // longer than the screen: from column 0, cut at the edge
  long_title.rt.names.assign("TIT", std::string(40, 'x') + std::string(50, 'y'));
  TELA(long_title.rt);
  EXPECT_EQ(long_title.screen().text(1, 0, 80), std::string(40, 'x') + std::string(40, 'y'));
}

// TELA draws double boxes on rows 0..2 and 3..22 in the current colour and blanks row 24 in N/W.
// It leaves the box insides, row 23 and the colour setting unchanged.
TEST(Tela, DrawsTheBoxesTheBarAndTheShadow) {
  Scenario sc;
  fill_rows_with_letters(sc.rt.screen);
  sc.rt.screen.set_colour("W/B,W/N+");
  sc.rt.names.assign("TIT", "TITULO");
  sc.rt.names.assign("SOMBRA", cp437("▓▓▓▓▓▓▓▓▓"));
  TELA(sc.rt);
  const platform::Screen& s = sc.screen();
  EXPECT_EQ(s.text(0, 0, 2), cp437("╔═"));
  EXPECT_EQ(s.text(2, 78, 2), cp437("═╝"));
  EXPECT_EQ(s.text(3, 0, 1), cp437("╔"));
  EXPECT_EQ(s.text(22, 79, 1), cp437("╝"));
  EXPECT_EQ(s.text(10, 1, 5), "kkkkk");             // insides untouched
  EXPECT_EQ(s.row_text(23), std::string(80, 'x'));  // row 23 untouched
  EXPECT_EQ(s.text(24, 0, 80), std::string(80, ' '));
  EXPECT_EQ(s.at(24, 40).attr, make_attr(0, 7));  // "N/W"
  EXPECT_EQ(s.colour(), "W/B,W/N+");
  EXPECT_EQ(s.at(3, 5).attr, make_attr(7, 1)) << "the current colours draw the boxes";

  // The centre box over the shadow: the shadow shows along row 14 and down column 47.
  const std::string shade = cp437("▓");
  // The centre box covers rows 7..13 and columns 34..46. The first character of SOMBRA shades row
  // 14 from column 35 to 47 and column 47 from row 8 to 14, while the corners (14, 34) and (7, 47)
  // keep their letters.
  EXPECT_EQ(s.text(7, 34, 13), cp437("┌───────────┐"));
  EXPECT_EQ(s.text(13, 34, 14), cp437("└───────────┘") + shade);
  EXPECT_EQ(s.text(8, 35, 11), std::string(11, ' '));
  EXPECT_EQ(s.text(14, 35, 13), std::string(13, shade[0]));
  EXPECT_EQ(s.text(14, 34, 1), "o");
  for (int row = 8; row <= 13; ++row) EXPECT_EQ(s.text(row, 47, 1), shade) << row;
  EXPECT_EQ(s.text(7, 47, 1), "h");
  // The cursor is left at the top-left cell inside the centre box.
  EXPECT_EQ(s.cursor_row(), 8);
  EXPECT_EQ(s.cursor_col(), 35);
}

// The 11-character caller title lands at (80 - 11) / 2 = 34. ANT receives the colour string that
// was current before the call, but only while a caller scope owns it. The shadow corner at (14,
// 47) shows which SOMBRA was used.
TEST(Tela, ReadsItsNamesFromTheCallerAndLeavesAntOnlyWithACallerThatHasIt) {
  Scenario sc;
  sc.rt.screen.set_colour("GR+/B,W/R");
  {
    platform::Names::Scope caller(sc.rt.names);
    caller.own("TIT", "DO CHAMADOR");
    caller.own("SOMBRA", 2);
    caller.own("ANT");
    TELA(sc.rt);
    EXPECT_EQ(sc.rt.names.find("ANT")->text(), "GR+/B,W/R");
  }
  EXPECT_EQ(sc.screen().text(1, 34, 11), "DO CHAMADOR");
  EXPECT_EQ(sc.screen().text(14, 47, 1), cp437("╝"));  // the preset number 2
  TELA(sc.rt);
  EXPECT_EQ(sc.rt.names.find("ANT"), nullptr);
  EXPECT_EQ(sc.screen().text(14, 47, 1), cp437("┘"));  // no SOMBRA: the single line
}

// LIMPAMEN blanks only row 23 and puts the cursor at its start. LIMPA blanks all 25 rows and moves
// the cursor to (0, 0). NADA changes no cell.
TEST(Limpa, ClearTheScreenOrTheMessageRow) {
  Scenario sc;
  fill_rows_with_letters(sc.rt.screen);
  LIMPAMEN(sc.rt);
  EXPECT_EQ(sc.screen().row_text(23), std::string(80, ' '));
  EXPECT_EQ(sc.screen().row_text(22), std::string(80, 'w'));
  EXPECT_EQ(sc.screen().row_text(24), std::string(80, 'y'));
  EXPECT_EQ(sc.screen().cursor_row(), 23);
  EXPECT_EQ(sc.screen().cursor_col(), 0);
  LIMPA(sc.rt);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(sc.screen().row_text(row), std::string(80, ' '));
  EXPECT_EQ(sc.screen().cursor_row(), 0);
  EXPECT_EQ(sc.screen().cursor_col(), 0);
  const auto before = sc.screen().save_all();
  NADA(sc.rt);
  EXPECT_EQ(sc.screen().save_all().cells, before.cells);
}

// The frame spans rows 2..5 and columns 3..7. Types 5 and 6 draw like type 2. The block types 219,
// 176, 177 and 178 draw only their border with five arguments, but fill the inside as well when a
// sixth is passed. Cells (2, 2) and (6, 3) stay untouched in every case.
TEST(Quadro, DrawsTheFrameOfItsType) {
  struct Case {
    const char* what;
    platform::Value type;
    bool sixth;
    const char* top;     // row 2, columns 3 to 7 (UTF-8)
    const char* middle;  // row 3
    const char* bottom;  // row 5
  };
  const std::vector<Case> cases = {
      {"1", 1, false, "╔═══╗", "║   ║", "╚═══╝"},
      {"2", 2, false, "┌───┐", "│ddd│", "└───┘"},
      {"3", 3, false, "╒═══╕", "│   │", "╘═══╛"},
      {"4", 4, false, "▄▄▄▄▄", "█ddd█", "▀▄▄▄▄"},
      {"5: an empty slot", 5, false, "┌───┐", "│ddd│", "└───┘"},
      {"6 without shading", 6, true, "┌───┐", "│ddd│", "└───┘"},
      {"219, five arguments", 219, false, "█████", "█ddd█", "█████"},
      {"219, six arguments", 219, true, "█████", "█████", "█████"},
      {"176, six arguments", 176, true, "░░░░░", "░░░░░", "░░░░░"},
      {"177", 177, false, "▒▒▒▒▒", "▒ddd▒", "▒▒▒▒▒"},
      {"178", 178, true, "▓▓▓▓▓", "▓▓▓▓▓", "▓▓▓▓▓"},
  };
  for (const Case& c : cases) {
    Scenario sc;
    fill_rows_with_letters(sc.rt.screen);
    if (c.sixth)
      QUADRO(sc.rt, 2, 3, 5, 7, c.type, platform::Value());
    else
      QUADRO(sc.rt, 2, 3, 5, 7, c.type);
    const platform::Screen& s = sc.screen();
    EXPECT_EQ(s.text(2, 3, 5), testing_support::cp437_text(c.top)) << c.what;
    EXPECT_EQ(s.text(3, 3, 5), testing_support::cp437_text(c.middle)) << c.what;
    EXPECT_EQ(s.text(5, 3, 5), testing_support::cp437_text(c.bottom)) << c.what;
    EXPECT_EQ(s.text(2, 2, 1), "c") << c.what;
    EXPECT_EQ(s.text(6, 3, 1), "g") << c.what;
  }
}

// Each of these values, including a fraction, a text and an empty Value, leaves every cell
// unchanged, even when the sixth argument is passed.
TEST(Quadro, DrawsNothingForATypeOutsideItsTable) {
  for (const platform::Value& type :
       {platform::Value(0), platform::Value(7), platform::Value(175), platform::Value(220),
        platform::Value(-2), platform::Value(2.5), platform::Value("2"), platform::Value()}) {
    Scenario sc;
    fill_rows_with_letters(sc.rt.screen);
    const auto before = sc.screen().save_all();
    QUADRO(sc.rt, 2, 3, 5, 7, type, platform::Value());
    EXPECT_EQ(sc.screen().save_all().cells, before.cells);
  }
}

}  // namespace
}  // namespace shell
