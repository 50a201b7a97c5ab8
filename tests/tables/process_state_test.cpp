#include "tables/process_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "shell/frame.h"
#include "shell/maintenance_menu.h"
#include "tests/support/scenario.h"

namespace tables {
namespace {

namespace key = platform::key;
using platform::cp437;
using testing_support::fill_rows_with_letters;
using testing_support::Scenario;
using testing_support::start_up_menus;

// Runs TABELA for a caller that has TIPOV visible; gives what TIPOV holds afterwards.
std::string chosen(Scenario& sc, const std::vector<int>& keys) {
  for (int k : keys) sc.term.push(k);
  platform::Names::Scope caller(sc.rt.names);
  caller.own("TIPOV", "antes");
  TABELA(sc.rt);
  return sc.rt.names.find("TIPOV")->text();
}

TEST(Tabela, AChoiceGoesToTheCallersTipov) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* tipov;
  };
  const std::vector<Case> cases = {
      {"I", {'I'}, "INSCRICAO"},
      {"r", {'r'}, "RENOVACAO"},
      {"A always the first of its letter", {'A'}, "ALTERACAO"},
      {"E", {'E'}, "EXIGENCIA"},
      {"D", {'d'}, "DESARQUIVADO"},
      {"ARQUIVADO by moving",
       {key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter},
       "ARQUIVADO"},
      {"the seventh gives its text, not its label", {key::kEnd, key::kEnter}, "EM ANDAMENTO"},
      {"Down on the last wraps to the first", {key::kUp, key::kDown, key::kEnter}, "INSCRICAO"},
      {"Esc leaves TIPOV alone", {key::kEsc}, "antes"},
  };
  for (const Case& c : cases) {
    Scenario sc;
    start_up_menus(sc.rt);
    EXPECT_EQ(chosen(sc, c.keys), c.tipov) << c.what;
  }
  Scenario sc;  // with no caller's TIPOV the choice ends with TABELA
  start_up_menus(sc.rt);
  sc.term.push('I');
  TABELA(sc.rt);
  EXPECT_EQ(sc.rt.names.find("TIPOV"), nullptr);
}

TEST(Tabela, DrawsItsMenuAndPutsTheScreenBack) {
  Scenario sc;
  sc.rt.names.assign("MENU", platform::Value());  // the caller's, as the main loop has it
  start_up_menus(sc.rt);
  fill_rows_with_letters(sc.rt.screen);
  sc.rt.screen.set_cursor(3, 4);
  const platform::SavedArea before = sc.screen().save_all();
  sc.term.push(key::kDown);
  sc.term.push('E');
  TABELA(sc.rt);
  const platform::Screen& s = sc.shown(0);
  EXPECT_EQ(s.text(5, 65, 14), cp437("╒════════════╕"));
  EXPECT_EQ(s.text(6, 65, 14), cp437("│INSCRICAO   │"));
  EXPECT_EQ(s.text(12, 65, 14), cp437("│ANDAMENTO   │"));
  EXPECT_EQ(s.text(13, 65, 14), cp437("╘════════════╛"));
  EXPECT_EQ(s.text(5, 64, 1), "f");
  EXPECT_EQ(s.text(23, (79 - 42) / 2, 42), "PROCESSO A SER INSCRITO                   ");
  EXPECT_EQ(sc.shown(1).text(23, (79 - 42) / 2, 42), "PROCESSO A SER RENOVADO                   ");
  EXPECT_EQ(sc.screen().save_all().cells, before.cells);
  const shell::MenuTable menu = shell::visible_menu(sc.rt);  // the caller's MENU has it
  ASSERT_EQ(menu.size(), 7u);
  EXPECT_EQ(menu[6].label, "ANDAMENTO  ");
}

TEST(Tabela, EscPutsTheScreenBackWithTheCursorAtTheTopLeft) {
  Scenario sc;
  start_up_menus(sc.rt);
  fill_rows_with_letters(sc.rt.screen);
  sc.rt.screen.set_cursor(3, 4);
  std::string field = "x";
  platform::Field f;
  f.value = platform::FieldValue::of(field);
  sc.rt.GETLIST.push_back(f);
  const platform::SavedArea before = sc.screen().save_all();
  sc.term.push(key::kEsc);
  TABELA(sc.rt);
  EXPECT_EQ(sc.screen().save_all().cells, before.cells);
  EXPECT_EQ(sc.screen().cursor_row(), 0);
  EXPECT_EQ(sc.screen().cursor_col(), 0);
  EXPECT_TRUE(sc.rt.GETLIST.empty());
}

TEST(Tabela, EveryCallStartsOnTheFirstEntry) {
  Scenario sc;
  start_up_menus(sc.rt);
  EXPECT_EQ(chosen(sc, {key::kEnd, key::kEnter}), "EM ANDAMENTO");
  EXPECT_EQ(chosen(sc, {key::kEnter}), "INSCRICAO");
}

// Both routines that build a menu table assign it to `MENU` as any other name: the visible
// variable of a caller receives it and keeps it, the nearest caller's when two have one;
// with none visible the table ends with the routine.
TEST(MenuScoping, ACallersVisibleMenuReceivesTheTableAndNoneOutlivesTheCall) {
  struct Case {
    const char* routine;
    std::function<void(platform::Runtime&)> call;
    std::size_t entries;
  };
  const std::vector<Case> cases = {
      {"TABELA", [](platform::Runtime& rt) { TABELA(rt); }, 7},
      {"MENUMANUT", [](platform::Runtime& rt) { shell::MENUMANUT(rt, 5, 10, "CLIENTES"); }, 5},
  };
  const platform::Value outer = shell::menu_value({{"ENTRADA    ", "ENTRADA DE PRECO"}});
  for (const Case& c : cases) {
    {
      Scenario sc;  // no MENU visible
      sc.term.push(key::kEsc);
      c.call(sc.rt);
      EXPECT_EQ(sc.rt.names.find("MENU"), nullptr) << c.routine;
    }
    {
      Scenario sc;  // the program-wide MENU, as the main loop's
      sc.rt.names.assign("MENU", outer);
      sc.term.push(key::kEsc);
      c.call(sc.rt);
      EXPECT_EQ(shell::visible_menu(sc.rt).size(), c.entries) << c.routine;
    }
    {
      Scenario sc;  // a caller's own MENU hides the program-wide one and alone receives it
      sc.rt.names.assign("MENU", outer);
      {
        platform::Names::Scope caller(sc.rt.names);
        caller.own("MENU");
        sc.term.push(key::kEsc);
        c.call(sc.rt);
        EXPECT_EQ(shell::visible_menu(sc.rt).size(), c.entries) << c.routine;
      }
      EXPECT_EQ(*sc.rt.names.find("MENU"), outer) << c.routine;
    }
  }
}

}  // namespace
}  // namespace tables
