// The standard frame and the menus built from a Menu table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/run/names.h"
#include "platform/run/runtime.h"

namespace shell {

// One entry of a menu table: the prompt label and the message shown while it is
// highlighted.
struct MenuEntry {
  std::string label;
  std::string message;
};
using MenuTable = std::vector<MenuEntry>;

// A menu table as a name holds it (`MENU`): a list with one two-text list, label and
// message, per entry.
platform::Value menu_value(const MenuTable& menu);
// The menu table that a name's value holds; entries that are not two texts are left out,
// and a value that is not a list gives an empty table.
MenuTable menu_table(const platform::Value& value);
// The table held in the visible `MENU`; empty when there is none.
MenuTable visible_menu(const platform::Runtime& rt);

// Clears the whole screen (cursor to row 0, column 0, `GETLIST` emptied) and draws the
// standard frame in the current colours: double-line header boxes on rows 0-3 (columns 0-39
// and 40-79), the single-line frame on rows 4-21 with its inside shaded "░", the double-line
// message box on rows 22-24, and the texts of the visible `EMPRESA` (1,1), `SISTEMA` (1,41),
// the time "hh:mm" (1,73), `VERSAO` (2,1), the title (2,41), today's date (2,70) and
// "MENSAGEM:" (23,1); a name that is missing or holds no text shows nothing. On a larger
// console the rest of the screen stays cleared.
void TELAPADRAO(platform::Runtime& rt, std::string_view titulo);

// Draws a menu box at (row, col) for the table (rows row..row+n+1, columns col..col+L+1, L
// the first label's length; frame "╒═╕│╛═╘│ ", so its inside is cleared) and registers one
// prompt per entry at (row + i, col + 1) with its message, for the caller's next prompt menu
// (platform/forms/menu.h). An empty table draws nothing.
void MONTAMENU(platform::Runtime& rt, int row, int col, const MenuTable& menu);

}  // namespace shell
