/*
 * Tests the main loop by feeding queued keys to MAIN on a headless terminal, then checking the
 * screens it showed, the visible OP and the runtime settings. run_main turns running out of keys
 * into false, which separates a run that finished from one still waiting for a key.
 */
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/console/headless_terminal.h"
#include "platform/console/keyboard.h"
#include "tests/support/scenario.h"

namespace app {
namespace {

namespace key = platform::key;
using platform::cp437;
using testing_support::same_cells;
using testing_support::Scenario;

// Runs MAIN on the queued keys: true when it ended by itself, false when it was still
// waiting for a key when they ran out.
bool run_main(Scenario& sc) {
  try {
    MAIN(sc.rt);
    return true;
  } catch (const platform::NoMoreKeys&) {
    return false;
  }
}

// The main-menu entry (1-4) shown highlighted, or 0.
int highlighted_entry(const platform::Screen& s) {
  int found = 0;
  for (int entry = 1; entry <= 4; ++entry)
    if (s.at(6 + entry, 6).attr == s.enhanced()) found = found ? -1 : entry;
  return found;
}

bool blank_screen(const platform::Screen& s) {
  for (int row = 0; row < s.rows(); ++row)
    if (s.row_text(row) != std::string(static_cast<size_t>(s.cols()), ' ')) return false;
  return true;
}

TEST(MainLoop, StartsWithTheFrameTheMenuAndTheSettingsOfTheRun) {
  Scenario sc;
  // The loop is still waiting at the menu, so run_main ends false with the first screen shown.
  EXPECT_FALSE(run_main(sc));
  const platform::Screen& s = sc.shown(0);
  EXPECT_EQ(s.text(1, 1, 18), "D R U X - VALTREMA");
  EXPECT_EQ(s.text(1, 41, 8), "TARNEVIO");
  EXPECT_EQ(s.text(2, 1, 11), "Versao 1.00");
  EXPECT_EQ(s.text(2, 41, 5), "MAIN ");
  EXPECT_EQ(s.text(1, 73, 5), "14:07");
  EXPECT_EQ(s.text(2, 70, 8), "05/03/24");
  EXPECT_EQ(s.text(6, 5, 13), cp437("╒═══════════╕"));
  EXPECT_EQ(s.text(7, 6, 11), "ENTRADA    ");
  EXPECT_EQ(s.text(8, 6, 11), "RELATORIO  ");
  EXPECT_EQ(s.text(9, 6, 11), "PREVIA     ");
  EXPECT_EQ(s.text(10, 6, 11), "S A I R    ");
  EXPECT_EQ(s.text(23, 18, 42), "ENTRADA DE PRECO NO ORCAMENTO             ");
  // Entry 1 is highlighted because OP starts at 1.
  EXPECT_EQ(highlighted_entry(s), 1);
  EXPECT_EQ(s.colour(), "W/B,W/N+");
  EXPECT_EQ(testing_support::visible(sc.rt, "OP"), platform::Value(1));
  EXPECT_TRUE(sc.rt.menu_wrap);
  EXPECT_EQ(sc.rt.message_row, 23);
  EXPECT_TRUE(sc.rt.message_centre);
  EXPECT_FALSE(sc.rt.status_display);
  EXPECT_FALSE(sc.rt.four_digit_years);
  EXPECT_TRUE(sc.rt.keys.is_bound(key::kF1));
}

TEST(MainLoop, WithoutColourTheFrameAndMenuUseWhiteOnBlack) {
  platform::Settings no_colour;
  no_colour.no_colour = true;
  Scenario by_setting(25, 80, true, no_colour);
  Scenario by_terminal(25, 80, false);
  // A colour-off setting and a terminal without colour must both give the same white-on-black
  // colours and attribute.
  for (Scenario* sc : {&by_setting, &by_terminal}) {
    run_main(*sc);
    EXPECT_EQ(sc->shown(0).colour(), "W/N,N/W");
    EXPECT_EQ(sc->shown(0).at(7, 6).attr, platform::make_attr(0, 7));
  }
}

TEST(MainLoop, FirstLetterChoosesAtOnce) {
  struct Case {
    const char* keys;
    bool ended;
    int op;
    size_t waits = 2;    // the menu, then the next pass's menu
    int highlight = -1;  // the next pass's highlight; -1: on entry `op`
  };
  // The price entry and the preview wait at their proposal prompt once; Esc there ends them.
  // The report menu waits once; its Esc leaves `OP` at 0, so the next pass highlights the
  // first entry.
  const std::vector<Case> cases = {
      {"S", true, 4},
      {"s", true, 4},
      {"E\x1b", false, 1, 3},
      {"e\x1b", false, 1, 3},
      {"R\x1b", false, 0, 3, 1},
      {"p\x1b", false, 3, 3},
      {"P\x1b", false, 3, 3},
  };
  for (const Case& c : cases) {
    Scenario sc;
    sc.term.type(c.keys);
    EXPECT_EQ(run_main(sc), c.ended) << c.keys;
    EXPECT_EQ(testing_support::visible(sc.rt, "OP"), platform::Value(c.op)) << c.keys;
    if (c.ended) {
      EXPECT_EQ(sc.term.shown.size(), 1u) << c.keys;  // no confirmation asked
      EXPECT_TRUE(blank_screen(sc.screen())) << c.keys;
      EXPECT_TRUE(sc.rt.status_display);
      EXPECT_TRUE(sc.rt.bell);
    } else {
      // The entry ran and the next pass drew the frame again, highlight on that entry.
      ASSERT_EQ(sc.term.shown.size(), c.waits) << c.keys;
      EXPECT_EQ(highlighted_entry(sc.shown(-1)), c.highlight < 0 ? c.op : c.highlight) << c.keys;
    }
  }
}

// Up from the first entry wraps to the fourth. Each case checks the highlight and its message on
// row 23 in the last screen.
TEST(MainLoop, HighlightWrapsAround) {
  struct Case {
    std::vector<int> keys;
    int entry;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{key::kUp}, 4, "RETORNA AO SISTEMA OPERACIONAL"},
      {{key::kUp, key::kDown}, 1, "ENTRADA DE PRECO NO ORCAMENTO "},
      {{key::kDown, key::kDown}, 3, "MOSTRA PREVIA DO ORCAMENTO "},
  };
  for (const Case& c : cases) {
    Scenario sc;
    for (int k : c.keys) sc.term.push(k);
    run_main(sc);
    EXPECT_EQ(highlighted_entry(sc.shown(-1)), c.entry);
    EXPECT_EQ(sc.shown(-1).text(23, 18, static_cast<int>(std::string(c.message).size())),
              c.message);
  }
}

TEST(MainLoop, EscAndAnAnswerOtherThanSimDrawsTheFrameAgainOnTheFirstEntry) {
  const std::vector<std::vector<int>> answers = {
      {'N'}, {'n'}, {key::kEsc}, {key::kRight, key::kEnter}};
  for (const auto& answer : answers) {
    Scenario sc;
    for (int k : {key::kDown, key::kDown, key::kEsc}) sc.term.push(k);
    for (int k : answer) sc.term.push(k);
    EXPECT_FALSE(run_main(sc));
    // The fourth screen, after Down, Down and Esc, shows the question at row 20, column 31. The
    // last screen shows that area filled with shading again.
    EXPECT_EQ(sc.shown(3).text(20, 31, 19), "Abandona o sistema?");
    const platform::Screen& again = sc.shown(-1);
    EXPECT_EQ(testing_support::visible(sc.rt, "OP"), platform::Value(0));
    EXPECT_EQ(highlighted_entry(again), 1);
    EXPECT_EQ(again.text(20, 31, 19), cp437("░░░░░░░░░░░░░░░░░░░"));
  }
}

TEST(MainLoop, EscAndSimEndsWithTheScreenCleared) {
  // Enter takes the default answer, which ends the run just as "S" does.
  for (int answer : {int{'S'}, int{'s'}, key::kEnter}) {
    Scenario sc;
    sc.term.push(key::kEsc);
    sc.term.push(answer);
    EXPECT_TRUE(run_main(sc)) << answer;
    EXPECT_TRUE(blank_screen(sc.screen())) << answer;
    // Ending also puts the cursor at row 0, column 0.
    EXPECT_EQ(sc.screen().cursor_row(), 0);
    EXPECT_EQ(sc.screen().cursor_col(), 0);
  }
}

TEST(MainLoop, F1OpensTheHelpAndTheMenuGoesOnWithTheSameHighlight) {
  Scenario sc;
  // The help text comes from AJUDA.TXT in the scenario's folder.
  sc.folder.write("AJUDA.TXT", "Como usar o programa\r\n");
  for (int k : {key::kDown, key::kF1, key::kEsc, key::kEnter}) sc.term.push(k);
  EXPECT_FALSE(run_main(sc));
  ASSERT_EQ(sc.term.shown.size(), 5u);
  EXPECT_EQ(sc.shown(2).text(4, 32, 16), "TEXTO DE AUXILIO");
  EXPECT_EQ(sc.shown(2).text(5, 2, 20), "Como usar o programa");
  // After Esc leaves the help, the menu screen is exactly as it was before F1, with the highlight
  // still on entry 2.
  EXPECT_TRUE(same_cells(sc.shown(3), sc.shown(1)));
  EXPECT_EQ(highlighted_entry(sc.shown(3)), 2);
  EXPECT_EQ(sc.shown(4).text(2, 41, 7), "RELATME");  // Enter then chose that entry
}

TEST(MainLoop, ContactLinesFromTheMenuLeaveTheMessageRowBlankUntilTheHighlightMoves) {
  Scenario sc;
  // No help file is written here. The two timeouts let key waits pass without a key, and the
  // message row stays blank until Down moves the highlight.
  for (int k : {key::kF1, platform::HeadlessTerminal::kTimeout,
                platform::HeadlessTerminal::kTimeout, key::kDown})
    sc.term.push(k);
  EXPECT_FALSE(run_main(sc));
  ASSERT_EQ(sc.term.shown.size(), 5u);
  EXPECT_EQ(sc.shown(3).text(23, 10, 60), std::string(60, ' '));
  EXPECT_EQ(highlighted_entry(sc.shown(3)), 1);
  EXPECT_EQ(sc.shown(4).text(23, 18, 15), "EMITE RELATORIO");
}

}  // namespace
}  // namespace app
