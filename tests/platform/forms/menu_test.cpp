/*
 * Tests the prompt menu, where add_prompt registers labels with optional messages on a Runtime and
 * run_menu reads keys, moves the highlight and returns the chosen prompt's number, or 0. Each test
 * builds a fresh Scenario and queues every key before run_menu, because run_menu takes its keys
 * from that queue. choice is passed by reference: it gives the starting highlight and receives the
 * result. Checks read either the current screen or sc.shown(i), the screen as it was at a given
 * key wait.
 */
#include "platform/forms/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "tests/support/scenario.h"

namespace platform {
namespace {

using testing_support::Scenario;

// Three prompts on rows 5-7 at column 10; the second label starts with blanks.
void register_three(Runtime& rt) {
  // Registration order numbers the prompts, so rows 5, 6 and 7 are choices 1, 2 and 3; the blanks
  // in "  beta" test that letter matching skips leading blanks.
  add_prompt(rt, 5, 10, "Alfa", "mensagem alfa");
  add_prompt(rt, 6, 10, "  beta", "mensagem beta");
  add_prompt(rt, 7, 10, "Gama", "mensagem gama");
}

// Finds the prompt drawn in the enhanced colour by checking column 10 of each menu row; -1 means
// no prompt is highlighted.
int highlighted_row(const Screen& s) {
  for (int row = 5; row <= 7; ++row)
    if (s.at(row, 10).attr == s.enhanced()) return row;
  return -1;
}

TEST(PromptMenu, RegisteringShowsTheLabelAtOnceInTheStandardColour) {
  Scenario sc;
  sc.rt.screen.set_colour("W/B,W/N+");
  add_prompt(sc.rt, 3, 4, "Sim");
  EXPECT_EQ(sc.screen().text(3, 4, 3), "Sim");
  EXPECT_EQ(sc.screen().at(3, 4).attr, sc.screen().standard());
}

TEST(PromptMenu, HighlightStartsOnTheChoiceLimitedToTheRange) {
  struct Case {
    int choice;
    int row;
  };
  // The starting choice is clamped to 1..3: 0 and -4 highlight row 5 and 9 highlights row 7. Enter
  // then returns the clamped value, for example row 7 - 4 = 3.
  for (const Case c : {Case{0, 5}, Case{-4, 5}, Case{1, 5}, Case{2, 6}, Case{3, 7}, Case{9, 7}}) {
    Scenario sc;
    register_three(sc.rt);
    sc.term.push(key::kEnter);
    int choice = c.choice;
    const int got = run_menu(sc.rt, choice);
    EXPECT_EQ(got, c.row - 4) << c.choice;
    // run_menu writes its result back into choice.
    EXPECT_EQ(choice, got);
    EXPECT_EQ(highlighted_row(sc.shown(0)), c.row) << c.choice;
  }
}

TEST(PromptMenu, KeysMoveChooseAndLeave) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool wrap;
    int result;
  };
  // The wrap flag decides only what Up on the first prompt and Down on the last prompt do. PgUp
  // and PgDn choose the highlighted prompt like Enter. A matching letter chooses at once, ignoring
  // case.
  const std::vector<Case> cases = {
      {"Down then Enter", {key::kDown, key::kEnter}, false, 2},
      {"Right moves like Down", {key::kRight, key::kEnter}, false, 2},
      {"Up on the first wraps to the last", {key::kUp, key::kEnter}, true, 3},
      {"Up on the first stays without wrap", {key::kUp, key::kEnter}, false, 1},
      {"Down on the last wraps to the first", {key::kEnd, key::kDown, key::kEnter}, true, 1},
      {"Down on the last stays without wrap", {key::kEnd, key::kDown, key::kEnter}, false, 3},
      {"Left moves like Up", {key::kEnd, key::kLeft, key::kEnter}, false, 2},
      {"Home goes to the first", {key::kEnd, key::kHome, key::kEnter}, false, 1},
      {"PgDn chooses the highlighted", {key::kDown, key::kPgDn}, false, 2},
      {"PgUp chooses the highlighted", {key::kEnd, key::kPgUp}, false, 3},
      {"letter chooses at once, blanks ignored", {'b'}, false, 2},
      {"letter in the other case", {'B'}, false, 2},
      {"lower-case letter for an upper-case label", {'g'}, false, 3},
      {"a letter no label has is ignored", {'z', key::kEnter}, false, 1},
      {"Esc leaves with 0", {key::kDown, key::kEsc}, false, 0},
  };
  for (const Case& c : cases) {
    Scenario sc;
    sc.rt.menu_wrap = c.wrap;
    register_three(sc.rt);
    for (int k : c.keys) sc.term.push(k);
    // Every case starts on prompt 1, so End is needed before the cases that begin on the last
    // prompt.
    int choice = 1;
    EXPECT_EQ(run_menu(sc.rt, choice), c.result) << c.what;
    EXPECT_EQ(choice, c.result) << c.what;
    // No key may be left unread; this shows that a letter ends the menu by itself and that 'z'
    // falls through to the Enter after it.
    EXPECT_EQ(sc.term.pending(), 0u) << c.what;
  }
}

TEST(PromptMenu, LetterChoiceLeavesTheChosenPromptHighlightedWithItsMessage) {
  Scenario sc;
  sc.rt.message_row = 23;
  sc.rt.message_centre = true;
  register_three(sc.rt);
  sc.term.type("g");
  int choice = 1;
  run_menu(sc.rt, choice);
  EXPECT_EQ(highlighted_row(sc.screen()), 7);
  // The chosen prompt's message must still be on row 23 after the menu returns.
  EXPECT_NE(sc.screen().row_text(23).find("mensagem gama"), std::string::npos);
}

TEST(PromptMenu, MessageIsCentredOnTheConsoleWidthAndBlanksTheOneBefore) {
  struct Case {
    int cols;
    int col_long;
    int col_short;
  };
  for (const Case c :
       {Case{80, (79 - 42) / 2, (79 - 5) / 2}, Case{100, (99 - 42) / 2, (99 - 5) / 2}}) {
    Scenario sc(25, c.cols);
    sc.rt.message_row = 23;
    sc.rt.message_centre = true;
    add_prompt(sc.rt, 5, 10, "Um", std::string(42, 'm'));
    add_prompt(sc.rt, 6, 10, "Dois", "curta");
    sc.term.push(key::kDown);
    sc.term.push(key::kEnter);
    int choice = 1;
    run_menu(sc.rt, choice);
    // At the first wait prompt 1 is highlighted, so its message is shown and the column just left
    // of it is blank.
    EXPECT_EQ(sc.shown(0).text(23, c.col_long, 42), std::string(42, 'm')) << c.cols;
    EXPECT_EQ(sc.shown(0).at(23, c.col_long - 1).ch, ' ') << c.cols;
    // After Down, the 42 columns the long message used hold 19 blanks, "curta", then 42 - 5 - 19 =
    // 18 blanks. The new message therefore blanks the old one rather than overwriting it only in
    // part.
    const std::string after = std::string(static_cast<size_t>(c.col_short - c.col_long), ' ') +
                              "curta" + std::string(42 - 5 - (c.col_short - c.col_long), ' ');
    EXPECT_EQ(sc.screen().text(23, c.col_long, 42), after) << c.cols;
  }
}

TEST(PromptMenu, MessageWithoutCentringStartsAtColumnZero) {
  Scenario sc;
  sc.rt.message_row = 22;
  add_prompt(sc.rt, 5, 10, "Um", "texto");
  sc.term.push(key::kEnter);
  int choice = 1;
  run_menu(sc.rt, choice);
  EXPECT_EQ(sc.screen().text(22, 0, 5), "texto");
}

TEST(PromptMenu, PromptWithoutMessageAndNoMessageRowLeaveTheRowAlone) {
  // message_row 0 means there is no message row, so even a prompt with a message leaves row 23
  // alone. With row 23 set, a prompt whose message is empty must not clear what is already there.
  for (int message_row : {0, 23}) {
    Scenario sc;
    sc.rt.message_row = message_row;
    sc.rt.message_centre = true;
    sc.rt.screen.put(23, 0, std::string(80, 'x'));
    add_prompt(sc.rt, 5, 10, "Sim");
    add_prompt(sc.rt, 5, 20, "Nao", message_row == 0 ? "ignorada" : "");
    sc.term.push(key::kDown);
    sc.term.push(key::kEnter);
    int choice = 1;
    run_menu(sc.rt, choice);
    EXPECT_EQ(sc.screen().row_text(23), std::string(80, 'x')) << message_row;
  }
}

// F1's routine runs once between Down and Enter, and the highlight stays on prompt 2, so Enter
// still returns 2.
TEST(PromptMenu, BoundKeyRunsItsRoutineAndTheMenuGoesOnWithTheSameHighlight) {
  Scenario sc;
  int runs = 0;
  sc.rt.keys.bind(key::kF1, [&] { ++runs; });
  register_three(sc.rt);
  for (int k : {key::kDown, key::kF1, key::kEnter}) sc.term.push(k);
  int choice = 1;
  EXPECT_EQ(run_menu(sc.rt, choice), 2);
  EXPECT_EQ(runs, 1);
}

TEST(PromptMenu, PromptsAreForgottenWhenAMenuEnds) {
  Scenario sc;
  register_three(sc.rt);
  sc.term.push(key::kEsc);
  int choice = 2;
  run_menu(sc.rt, choice);
  // Ending the menu, here with Esc, empties rt.prompts.
  EXPECT_TRUE(sc.rt.prompts.empty());
  choice = 2;
  EXPECT_EQ(run_menu(sc.rt, choice), 0);  // nothing registered: at once, without a key
  EXPECT_EQ(choice, 0);
}

}  // namespace
}  // namespace platform
