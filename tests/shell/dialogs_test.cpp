/*
 * Tests three dialog helpers on a headless Scenario: CONFIRMA's Sim/Nao box, MENSAGEM's message
 * line that waits on a timer or a key, and MOLDURA's frame and centred title. Each test queues
 * keys or timeouts on sc.term before the call, so the dialog reads them in order and returns. The
 * tests then read sc.shown(i), a snapshot recorded while the dialog was up, or sc.screen(), the
 * state left afterwards. fill_screen gives every cell a known letter, so cells that were restored
 * or left alone can be compared one by one.
 */
#include "shell/dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "tests/support/cp437_text.h"
#include "tests/support/scenario.h"

namespace shell {
namespace {

namespace key = platform::key;
using platform::cp437;
using platform::make_attr;
using testing_support::Scenario;

// Every row filled with a pattern of its own, in the colour of the moment.
void fill_screen(platform::Screen& s) {
  // Cell (row, col) gets 'a' + (row + col) % 26, so (10, 0) is 'k', (4, 1) is 'f' and (10, 2) is
  // 'm'. The MOLDURA cases below use these letters to show which cells the frame left alone.
  for (int row = 0; row < s.rows(); ++row)
    for (int col = 0; col < s.cols(); ++col)
      s.put(row, col, std::string(1, static_cast<char>('a' + (row + col) % 26)));
}

// A 19-character question widens the box to columns 29..50, with the text starting at 31. The
// shorter questions keep the 32..48 box with the text at 34, and 14 characters is the longest that
// fits: it ends at column 47, next to the border at 48.
TEST(Confirmation, BoxGeometryFollowsTheQuestionLength) {
  struct Case {
    const char* question;
    int left, right, question_col;
  };
  const std::vector<Case> cases = {
      {"Abandona o sistema?", 29, 50, 31},
      {"Ok?", 32, 48, 34},
      {"QUATORZE CARAC", 32, 48, 34},  // 14 characters end just left of the right border
  };
  for (const Case& c : cases) {
    Scenario sc;
    sc.rt.menu_wrap = true;
    fill_screen(sc.rt.screen);
    // The queued N answers the box so CONFIRMA returns; shown(0) holds the screen as it was while
    // the box was up.
    sc.term.type("N");
    CONFIRMA(sc.rt, c.question);
    const platform::Screen& s = sc.shown(0);
    const std::string q = c.question;
    EXPECT_EQ(s.text(19, c.left, 1), cp437("╔")) << q;
    EXPECT_EQ(s.text(19, c.right, 1), cp437("╗")) << q;
    EXPECT_EQ(s.text(22, c.left, 1), cp437("╚")) << q;
    EXPECT_EQ(s.text(22, c.right, 1), cp437("╝")) << q;
    EXPECT_EQ(s.text(20, c.left, 1), cp437("║")) << q;
    EXPECT_EQ(s.text(20, c.right, 1), cp437("║")) << q;
    EXPECT_EQ(s.text(20, c.question_col, static_cast<int>(q.size())), q) << q;
    EXPECT_EQ(s.text(21, 35, 3), "Sim") << q;
    EXPECT_EQ(s.text(21, 41, 3), "Nao") << q;
    // Row 21 must be blank from just inside the left border up to column 34, so a wider box clears
    // its extra width before Sim.
    EXPECT_EQ(s.text(21, c.left + 1, 35 - c.left - 1), std::string(35 - c.left - 1, ' ')) << q;
    // The cell left of the box must match in the snapshot and on the final screen, so the box
    // neither drew there nor left anything behind.
    EXPECT_EQ(s.at(19, c.left - 1), sc.screen().at(19, c.left - 1)) << q;  // outside untouched
    EXPECT_EQ(s.at(20, c.left + 1).attr, make_attr(7, 1)) << q;            // w/b
    EXPECT_EQ(s.at(21, 35).attr, make_attr(0, 7)) << q;  // highlight on "Sim": n/w
    EXPECT_EQ(s.at(21, 41).attr, make_attr(7, 1)) << q;
  }
  // Without wrap or fill, this checks the 14-character limit alone: the last C sits at column 47
  // and the border at 48.
  Scenario sc;
  sc.term.type("N");
  CONFIRMA(sc.rt, "QUATORZE CARAC");
  EXPECT_EQ(sc.shown(0).text(20, 47, 2), cp437("C║"));
}

// Answers are 1 for Sim, 2 for Nao and 0 for Esc, and the highlight starts on Sim. With menu_wrap
// set, Left from Sim wraps to Nao and a second Down wraps back to Sim. End and Home jump to Nao
// and Sim, and PgDn or PgUp choose the highlighted entry as Enter does.
TEST(Confirmation, KeysAnswer) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int answer;
  };
  const std::vector<Case> cases = {
      {"S", {'S'}, 1},
      {"s", {'s'}, 1},
      {"N", {'N'}, 2},
      {"n", {'n'}, 2},
      {"Esc", {key::kEsc}, 0},
      {"Enter on the start", {key::kEnter}, 1},
      {"Right then Enter", {key::kRight, key::kEnter}, 2},
      {"Left wraps to Nao", {key::kLeft, key::kEnter}, 2},
      {"Down twice wraps to Sim", {key::kDown, key::kDown, key::kEnter}, 1},
      {"End then Enter", {key::kEnd, key::kEnter}, 2},
      {"End, Home then Enter", {key::kEnd, key::kHome, key::kEnter}, 1},
      {"PgDn chooses", {key::kPgDn}, 1},
      {"PgUp chooses", {key::kRight, key::kPgUp}, 2},
  };
  for (const Case& c : cases) {
    Scenario sc;
    sc.rt.menu_wrap = true;
    for (int k : c.keys) sc.term.push(k);
    EXPECT_EQ(CONFIRMA(sc.rt, "Abandona o sistema?"), c.answer) << c.what;
    // Zero pending keys shows that each case's key list was read to its end, with nothing left
    // over.
    EXPECT_EQ(sc.term.pending(), 0u) << c.what;
  }
}

// The box must put back every cell, including the earlier message on the row that message_row
// names. It must also restore the colour string and the cursor after the highlight moved and Esc
// closed it.
TEST(Confirmation, RowsAndColourSettingComeBackExactly) {
  Scenario sc;
  sc.rt.message_row = 23;
  sc.rt.message_centre = true;
  const std::string colour = "W+/B*,GR/N,N/N,W/W,R/G";
  sc.rt.screen.set_colour(colour);
  fill_screen(sc.rt.screen);
  sc.rt.screen.put(23, 3, "MENSAGEM ANTERIOR", make_attr(14, 4));
  sc.rt.screen.set_cursor(7, 9);
  const platform::Screen before = sc.screen();
  for (int k : {key::kRight, key::kLeft, key::kEsc}) sc.term.push(k);
  EXPECT_EQ(CONFIRMA(sc.rt, "Abandona o sistema?"), 0);
  EXPECT_TRUE(testing_support::same_cells(sc.screen(), before));
  EXPECT_EQ(sc.screen().colour(), colour);
  EXPECT_EQ(sc.screen().cursor_row(), 7);
  EXPECT_EQ(sc.screen().cursor_col(), 9);
}

// The F1 binding runs once while the box waits, and the box keeps waiting, so the following n
// still answers 2.
TEST(Confirmation, F1OpensTheHelpAndTheBoxGoesOn) {
  Scenario sc;
  int runs = 0;
  sc.rt.keys.bind(key::kF1, [&] { ++runs; });
  for (int k : {key::kF1, int{'n'}}) sc.term.push(k);
  EXPECT_EQ(CONFIRMA(sc.rt, "Abandona o sistema?"), 2);
  EXPECT_EQ(runs, 1);
}

// From column 10, Aguarde plus 53 spaces make 60 columns, leaving the x at columns 9 and 70 both
// during and after the wait. The queued timeout ends the one 1.5-second wait.
TEST(TimedMessage, ShowsTheTextWaitsAndBlanks60Columns) {
  Scenario sc;
  sc.rt.screen.put(23, 0, std::string(80, 'x'));
  sc.term.push(platform::HeadlessTerminal::kTimeout);
  MENSAGEM(sc.rt, 23, 10, "Aguarde", 1.5);
  EXPECT_EQ(sc.shown(0).text(23, 9, 62), "x" + std::string("Aguarde") + std::string(53, ' ') + "x");
  EXPECT_EQ(sc.screen().text(23, 9, 62), "x" + std::string(60, ' ') + "x");
  EXPECT_EQ(sc.term.timed_waits(), 1);
  EXPECT_DOUBLE_EQ(sc.term.waited_seconds(), 1.5);
}

// A key already queued ends the five-second wait with no time counted, and it becomes the last key
// read.
TEST(TimedMessage, AKeyEndsTheTimedWaitAtOnce) {
  Scenario sc;
  sc.term.type("x");
  MENSAGEM(sc.rt, 23, 10, "Aguarde", 5);
  EXPECT_EQ(sc.term.pending(), 0u);
  EXPECT_EQ(sc.rt.keys.last_key(), 'x');
  EXPECT_DOUBLE_EQ(sc.term.waited_seconds(), 0);
}

// With no wait, zero or 0.005 seconds, MENSAGEM starts no timed wait, and the typed x ends the
// message, not the timeout queued ahead of it.
TEST(TimedMessage, NoWaitZeroAndBelowAHundredthWaitForAKey) {
  for (std::optional<double> wait :
       {std::optional<double>{}, std::optional<double>{0.0}, std::optional<double>{0.005}}) {
    Scenario sc;
    sc.term.push(platform::HeadlessTerminal::kTimeout);  // would end a timed wait
    sc.term.type("x");
    MENSAGEM(sc.rt, 12, 10, "Tecle algo", wait);
    EXPECT_EQ(sc.term.timed_waits(), 0);
    EXPECT_EQ(sc.rt.keys.last_key(), 'x');
  }
}

// F1 during the message only ends it; its binding does not run.
TEST(TimedMessage, F1JustEndsTheWait) {
  Scenario sc;
  int runs = 0;
  sc.rt.keys.bind(key::kF1, [&] { ++runs; });
  sc.term.push(key::kF1);
  MENSAGEM(sc.rt, 23, 10, "Aguarde", 2);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(sc.term.pending(), 0u);
}

// Any call with fewer than six arguments, or with a nullopt among them, only writes the error text
// at (23, 10).
TEST(FramedTitle, AMissingArgumentOnlyWritesTheMessage) {
  Scenario sc;
  fill_screen(sc.rt.screen);
  const platform::Screen before = sc.screen();
  const std::string message = "NUMERO DE PARAMETROS INVALIDOS";
  for (int missing = 0; missing < 6; ++missing) {
    // Each case starts from the same filled screen, so one case's output cannot leak into the
    // next.
    sc.rt.screen.restore(before.save_all());
    switch (missing) {
      case 0:
        MOLDURA(sc.rt);
        break;
      case 1:
        MOLDURA(sc.rt, 4);
        break;
      case 2:
        MOLDURA(sc.rt, 4, 1, 21);
        break;
      case 3:
        MOLDURA(sc.rt, 4, 1, 21, 79);
        break;
      case 4:
        MOLDURA(sc.rt, 4, 1, 21, 79, true);
        break;
      case 5:
        MOLDURA(sc.rt, 4, 1, std::nullopt, 79, true, "TITULO");
        break;
    }
    platform::Screen expected = before;
    expected.put(23, 10, message);
    EXPECT_TRUE(testing_support::same_cells(sc.screen(), expected)) << missing;
  }
}

// The frame uses single lines from (4, 1) to (21, 79) and blanks its inside. A framed title is
// centred with a line character on each side, so the 16-character title plus its two dashes covers
// columns 31..48. Without a frame, row 4 keeps fill_screen's letters around the title.
TEST(FramedTitle, FrameAndTitleAsAsked) {
  struct Case {
    const char* what;
    bool frame;
    const char* title;
    std::vector<std::pair<std::pair<int, int>, const char*>> cells;  // (row, col) -> UTF-8
  };
  const std::vector<Case> cases = {
      {"frame and title",
       true,
       "TEXTO DE AUXILIO",
       {{{4, 1}, "┌"},
        {{4, 31}, "─TEXTO DE AUXILIO─"},
        {{4, 79}, "┐"},
        {{21, 1}, "└"},
        {{21, 79}, "┘"},
        {{10, 1}, "│  "},
        {{10, 78}, " │"},
        {{10, 0}, "k"}}},
      {"title only", false, "T", {{{4, 1}, "f"}, {{4, 39}, "T"}, {{10, 2}, "m"}}},
      {"frame only", true, "", {{{4, 31}, "───"}, {{4, 1}, "┌"}}},
  };
  for (const Case& c : cases) {
    Scenario sc;
    fill_screen(sc.rt.screen);
    MOLDURA(sc.rt, 4, 1, 21, 79, c.frame, c.title);
    for (const auto& [pos, text] : c.cells) {
      const std::string bytes = testing_support::cp437_text(text);
      EXPECT_EQ(sc.screen().text(pos.first, pos.second, static_cast<int>(bytes.size())), bytes)
          << c.what << " at " << pos.first << "," << pos.second;
    }
    // A complete call must not write the argument-error message.
    EXPECT_NE(sc.screen().text(23, 10, 6), "NUMERO") << c.what;
  }
}

}  // namespace
}  // namespace shell
