/*
 * Tests MENUMANUT, which builds the five-entry maintenance menu and draws its box at the given row
 * and column. It replaces &TIPO. in each entry's message with the kind when the kind is text. It
 * also sets TIPO only in a caller scope that owns it. Nothing is presented and no key is read
 * until run_menu drives the menu, which selects by first letter and shows the highlighted entry's
 * message centred on row 23.
 */
#include "shell/maintenance_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/forms/menu.h"
#include "shell/frame.h"
#include "tests/support/scenario.h"

namespace shell {
namespace {

using platform::cp437;
using testing_support::Scenario;
using testing_support::start_up_menus;

// Message padding does not change with the kind. "INCLUSAO DE &TIPO." plus 26 spaces is 44
// characters, and replacing the 6-character &TIPO. with the 8-character CLIENTES makes 46. The
// last entry has no &TIPO. and stays at 44.
TEST(MenuManut, MessagesCarryTheKindInPlaceOfItsName) {
  Scenario sc;
  sc.rt.names.assign("MENU", platform::Value());  // the caller's, as the main loop has it
  MENUMANUT(sc.rt, 5, 10, "CLIENTES");
  const MenuTable menu = visible_menu(sc.rt);
  const std::vector<std::string> expected = {
      "INCLUSAO DE CLIENTES" + std::string(26, ' '),
      "ALTERACAO DE CLIENTES" + std::string(25, ' '),
      "CONSULTA  AO  ARQUIVO DE CLIENTES" + std::string(13, ' '),
      "EXCLUSAO  DE  REGISTROS DO ARQUIVO DE CLIENTES",
      "RETORNA AO MENU ANTERIOR" + std::string(20, ' '),
  };
  ASSERT_EQ(menu.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(menu[i].message, expected[i]);
    EXPECT_EQ(menu[i].message.size(), i == 4 ? 44u : 38u + 8u);
  }
  EXPECT_EQ(menu[0].label, "INCLUSAO    ");
  EXPECT_EQ(menu[4].label, "F I M      ");
  // With no caller scope owning TIPO, the call leaves no TIPO name behind.
  EXPECT_EQ(sc.rt.names.find("TIPO"), nullptr);  // no caller had it

  Scenario number;  // a kind that is not a text replaces nothing
  number.rt.names.assign("MENU", platform::Value());
  MENUMANUT(number.rt, 5, 10, 3);
  EXPECT_EQ(visible_menu(number.rt)[0].message, "INCLUSAO DE &TIPO." + std::string(26, ' '));
  EXPECT_EQ(visible_menu(number.rt)[3].message, "EXCLUSAO  DE  REGISTROS DO ARQUIVO DE &TIPO.");
}

// Inside the caller's scope, TIPO holds the kind. The box is sized by the 12-character INCLUSAO
// label, and row 12 stays blank.
TEST(MenuManut, DrawsItsBoxAndRegistersFivePromptsWithoutWaiting) {
  Scenario sc;
  {
    platform::Names::Scope caller(sc.rt.names);
    caller.own("TIPO");
    MENUMANUT(sc.rt, 5, 10, "OBRAS");
    EXPECT_EQ(sc.rt.names.find("TIPO")->text(), "OBRAS");
  }
  const platform::Screen& s = sc.screen();
  EXPECT_EQ(s.text(5, 10, 14), cp437("╒════════════╕"));
  EXPECT_EQ(s.text(6, 10, 14), cp437("│INCLUSAO    │"));
  EXPECT_EQ(s.text(7, 10, 14), cp437("│ALTERACAO   │"));
  EXPECT_EQ(s.text(10, 10, 14), cp437("│F I M       │"));
  EXPECT_EQ(s.text(11, 10, 14), cp437("╘════════════╛"));
  EXPECT_EQ(s.text(12, 10, 14), std::string(14, ' '));
  EXPECT_EQ(sc.rt.prompts.size(), 5u);
  EXPECT_EQ(sc.term.presents(), 0);
}

// Letters match without regard to case: I, a, C, e and F choose entries 1 to 5.
TEST(MenuManut, EachEntryIsReachedByItsFirstLetter) {
  const std::vector<std::pair<char, int>> cases = {
      {'I', 1}, {'a', 2}, {'C', 3}, {'e', 4}, {'F', 5}};
  for (auto [letter, entry] : cases) {
    Scenario sc;
    start_up_menus(sc.rt);
    MENUMANUT(sc.rt, 5, 10, "OBRAS");
    sc.term.push(letter);
    int choice = 1;
    EXPECT_EQ(platform::run_menu(sc.rt, choice), entry) << letter;
  }
  Scenario sc;  // the highlighted entry's message on row 23, centred
  start_up_menus(sc.rt);
  MENUMANUT(sc.rt, 5, 10, "OBRAS");
  sc.term.push(platform::key::kDown);
  sc.term.push(platform::key::kEsc);
  int choice = 1;
  EXPECT_EQ(platform::run_menu(sc.rt, choice), 0);
  const std::string message = "ALTERACAO DE OBRAS" + std::string(25, ' ');
  // Down highlights ALTERACAO, whose 43-character message starts at column (79 - 43) / 2 = 18; Esc
  // then returns 0.
  EXPECT_EQ(sc.screen().text(23, (79 - 43) / 2, 43), message);
}

}  // namespace
}  // namespace shell
