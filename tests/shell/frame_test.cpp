/*
 * Tests TELAPADRAO, which clears the console and draws the standard layout: two header boxes, a
 * shaded work area and a message box. It also tests MONTAMENU, which draws a menu box and
 * registers one prompt per entry. set_banner puts the company, system and version texts into
 * rt.names before the call. expect_texts converts UTF-8 expectations to CP437 bytes and compares
 * them at fixed positions.
 */
#include "shell/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "tests/support/cp437_text.h"
#include "tests/support/scenario.h"

namespace shell {
namespace {

using platform::cp437;
using testing_support::Scenario;

// These three names supply the text in the left and right header boxes on rows 1 and 2.
void set_banner(platform::Runtime& rt) {
  rt.names.assign("EMPRESA", "D R U X - VALTREMA");
  rt.names.assign("SISTEMA", "TARNEVIO");
  rt.names.assign("VERSAO", "Versao 1.00");
}

struct Expected {
  int row, col;
  const char* text;  // UTF-8
};

// The converted byte count sets how many cells to compare, so one multi-byte UTF-8 box character
// counts as one cell.
void expect_texts(const platform::Screen& s, const std::vector<Expected>& texts) {
  for (const Expected& e : texts) {
    const std::string bytes = testing_support::cp437_text(e.text);
    EXPECT_EQ(s.text(e.row, e.col, static_cast<int>(bytes.size())), bytes)
        << "row " << e.row << ", column " << e.col;
  }
}

// Rows 0..3 hold two double boxes split at columns 39/40, rows 4..21 hold a single frame filled
// with ░ over any earlier text, and rows 22..24 hold the MENSAGEM box. The 14:07 and 05/03/24
// fields depend on the time the Scenario supplies.
TEST(StandardFrame, TextsAndBordersStandAtTheirRowsAndColumns) {
  Scenario sc;
  set_banner(sc.rt);
  sc.rt.screen.set_colour("W/B,W/N+");
  sc.rt.screen.put(10, 10, "resto da tela anterior");
  TELAPADRAO(sc.rt, "MAIN");
  expect_texts(sc.screen(), {
                                {0, 0, "╔═"},
                                {0, 38, "═╗╔═"},
                                {0, 78, "═╗"},
                                {3, 0, "╚"},
                                {3, 39, "╝╚"},
                                {3, 79, "╝"},
                                {1, 0, "║D R U X - VALTREMA "},
                                {1, 39, "║║TARNEVIO "},
                                {1, 72, " 14:07 ║"},
                                {2, 0, "║Versao 1.00 "},
                                {2, 40, "║MAIN "},
                                {2, 69, " 05/03/24 ║"},
                                {4, 0, "┌──"},
                                {4, 79, "┐"},
                                {5, 0, "│░"},
                                {5, 78, "░│"},
                                {20, 1, "░"},
                                {20, 78, "░"},
                                {10, 10, "░░░░"},
                                {21, 0, "└─"},
                                {21, 79, "┘"},
                                {22, 0, "╔═"},
                                {22, 79, "╗"},
                                {23, 0, "║MENSAGEM: "},
                                {23, 69, "          ║"},
                                {24, 0, "╚═"},
                                {24, 79, "╝"},
                            });
  // Both cells carry make_attr(7, 1), the W/B pair set before the call.
  EXPECT_EQ(sc.screen().at(12, 40).attr, platform::make_attr(7, 1));  // standard colour
  EXPECT_EQ(sc.screen().at(1, 41).attr, platform::make_attr(7, 1));
}

// On a 30x100 console everything beyond row 24 or column 79 ends up blank, including the xyz
// written at (27, 90).
TEST(StandardFrame, OnALargerConsoleTheFrameKeepsRows0To24AndColumns0To79) {
  Scenario sc(30, 100);
  set_banner(sc.rt);
  sc.rt.screen.put(27, 90, "xyz");
  TELAPADRAO(sc.rt, "MAIN");
  const platform::Screen& s = sc.screen();
  EXPECT_EQ(s.text(24, 79, 1), cp437("╝"));
  EXPECT_EQ(s.text(0, 80, 20), std::string(20, ' '));
  EXPECT_EQ(s.text(23, 80, 20), std::string(20, ' '));
  for (int row = 25; row < 30; ++row) EXPECT_EQ(s.row_text(row), std::string(100, ' ')) << row;
}

// The box's top-left corner is at (row, col) = (6, 5), and it is the label width plus two borders
// wide. Each prompt sits at column col + 1 on rows 7, 8, 9 and 10, in table order.
TEST(MenuBox, MainMenuGeometry) {
  Scenario sc;
  const MenuTable menu = {
      {"ENTRADA    ", "m1"}, {"RELATORIO  ", "m2"}, {"PREVIA     ", "m3"}, {"S A I R    ", "m4"}};
  MONTAMENU(sc.rt, 6, 5, menu);
  expect_texts(sc.screen(), {
                                {6, 4, " ╒═══════════╕ "},
                                {7, 4, " │ENTRADA    │ "},
                                {8, 5, "│RELATORIO  │"},
                                {9, 5, "│PREVIA     │"},
                                {10, 5, "│S A I R    │"},
                                {11, 4, " ╘═══════════╛ "},
                            });
  ASSERT_EQ(sc.rt.prompts.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sc.rt.prompts[static_cast<size_t>(i)].row, 7 + i);
    EXPECT_EQ(sc.rt.prompts[static_cast<size_t>(i)].col, 6);
    EXPECT_EQ(sc.rt.prompts[static_cast<size_t>(i)].message, "m" + std::to_string(i + 1));
  }
}

TEST(MenuBox, OneEntryGivesThreeRows) {
  Scenario sc;
  MONTAMENU(sc.rt, 2, 3, {{"UNICA", "so uma"}});
  expect_texts(sc.screen(),
               {{2, 3, "╒═════╕"}, {3, 3, "│UNICA│"}, {4, 3, "╘═════╛"}, {5, 3, "       "}});
}

// The 12-character first label makes the box 14 wide, so the shorter second label is padded with a
// space. Column 27 keeps its x, which shows the box stops at column 26.
TEST(MenuBox, OnlyTheFirstLabelSizesTheBoxAndItsInsideIsCleared) {
  Scenario sc;
  for (int row = 0; row < 25; ++row) sc.rt.screen.put(row, 0, std::string(80, 'x'));
  MONTAMENU(sc.rt, 9, 13, {{"PRIMEIRA 12C", "a"}, {"SEGUNDA 11C", "b"}});
  expect_texts(sc.screen(), {{9, 13, "╒════════════╕x"},
                             {10, 13, "│PRIMEIRA 12C│x"},
                             {11, 13, "│SEGUNDA 11C │x"},
                             {12, 13, "╘════════════╛x"}});
}

}  // namespace
}  // namespace shell
