#include "reports/report_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/cp437.h"
#include "platform/console/headless_terminal.h"
#include "platform/console/keyboard.h"
#include "shell/frame.h"
#include "tests/support/scenario.h"

namespace reports {
namespace {

namespace key = platform::key;
using testing_support::same_cells;
using testing_support::Scenario;

// A run's context as the main loop leaves it before its second entry: the start-up
// settings, the standard frame with "MAIN" as title, the cursor somewhere.
struct MenuScenario : Scenario {
  MenuScenario() {
    testing_support::start_up_menus(rt);
    rt.screen.set_colour("W/B,W/N+");
    shell::TELAPADRAO(rt, "MAIN");
    rt.names.assign("OP", 2);  // the main routine's variables
    rt.names.assign("MENU", platform::Value());
    rt.screen.set_cursor(7, 9);
    before = rt.screen.save_all();
  }
  platform::SavedArea before;
};

// The report-menu entry (1-4) shown highlighted, or 0.
int highlighted(const platform::Screen& s) {
  int found = 0;
  for (int entry = 1; entry <= 4; ++entry)
    if (s.at(9 + entry, 14).attr == s.enhanced()) found = found ? -1 : entry;
  return found;
}

TEST(ReportMenu, ShowsItsTitleBoxAndMessagesAndLeavesOnItsFourthEntry) {
  MenuScenario sc;
  sc.term.push(key::kDown);
  sc.term.push('s');
  RELATME(sc.rt);
  const platform::Screen& first = sc.shown(0);
  EXPECT_EQ(first.text(2, 41, 7), "RELATME");
  EXPECT_EQ(first.text(9, 13, 13), platform::cp437("╒═══════════╕"));
  EXPECT_EQ(first.text(10, 14, 11), "ANEXO D    ");
  EXPECT_EQ(first.text(11, 14, 11), "ANEXO D XLS");
  EXPECT_EQ(first.text(12, 14, 11), "ANEXO D DOC");
  EXPECT_EQ(first.text(13, 14, 11), "S A I R    ");
  EXPECT_EQ(first.text(14, 13, 13), platform::cp437("╘═══════════╛"));
  EXPECT_EQ(highlighted(first), 1);  // OP is set to 0 first
  EXPECT_EQ(first.text(23, 18, 42), "IMPRIME RELATORIO FINAL COM VALORES       ");
  EXPECT_EQ(sc.shown(1).text(23, 18, 42),
            platform::cp437("CRIA ARQUIVO P/EXCEL S/CABEÇALHO E QUEBRAS"));
  EXPECT_EQ(static_cast<unsigned char>(sc.shown(1).at(23, 18 + 27).ch), 0x80);
  // The fourth entry puts back the main screen and the cursor.
  EXPECT_TRUE(same_cells(sc.screen(), [&] {
    platform::Screen s = sc.screen();
    s.restore(sc.before);
    return s;
  }()));
  EXPECT_EQ(sc.screen().cursor_row(), 7);
  EXPECT_EQ(sc.screen().cursor_col(), 9);
  EXPECT_EQ(testing_support::visible(sc.rt, "OP"), platform::Value(0));
  EXPECT_EQ(shell::visible_menu(sc.rt).size(), 4u);
}

TEST(ReportMenu, AfterEachReportTheScreenComesBackWithTheHighlightOnIt) {
  MenuScenario sc;
  sc.term.push('a');         // the printed listing at once
  sc.term.push(key::kEsc);   // leaves its proposal field
  sc.term.push(key::kDown);  // to the spreadsheet listing
  sc.term.push(key::kEnter);
  sc.term.push(key::kEsc);   // leaves its proposal field
  sc.term.push(key::kDown);  // the document listing
  sc.term.push(key::kEnter);
  sc.term.push(key::kEsc);   // leaves its proposal field
  sc.term.push(key::kEsc);
  RELATME(sc.rt);
  ASSERT_EQ(sc.term.shown.size(), 9u);
  EXPECT_EQ(sc.shown(1).text(10, 10, 18), "QUAL O ORCAMENTO? ");
  EXPECT_EQ(sc.shown(1).text(2, 41, 7), "RELATME");  // the header boxes stay
  // The menu again: the screen copy put back, the highlight on the report just run.
  EXPECT_EQ(sc.shown(2).text(10, 0, 13), sc.shown(0).text(10, 0, 13));
  EXPECT_EQ(sc.shown(2).row_text(16), sc.shown(0).row_text(16));
  EXPECT_EQ(highlighted(sc.shown(2)), 1);
  EXPECT_EQ(sc.shown(4).text(2, 41, 8), "RELATXLS");
  EXPECT_EQ(highlighted(sc.shown(5)), 2);
  EXPECT_EQ(sc.shown(7).text(10, 10, 18), "QUAL O ORCAMENTO? ");
  EXPECT_EQ(highlighted(sc.shown(8)), 3);
  // Esc clears the whole screen and leaves OP at 0.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(sc.screen().row_text(r), std::string(80, ' '));
  EXPECT_EQ(testing_support::visible(sc.rt, "OP"), platform::Value(0));
  EXPECT_EQ(sc.screen().cursor_row(), 0);
}

}  // namespace
}  // namespace reports
