// The report menu, reached by the main menu's second entry.
#pragma once

#include "platform/run/runtime.h"

namespace reports {

// Offers the three forms of the "ANEXO D" listing and a way back, in a menu box at row 9,
// column 13, under the title "RELATME" (row 2, column 41). It keeps its choice in `OP` (0
// when it starts and on both ways out) and its menu table in `MENU`. After each report it
// closes all tables, selects work area 1, puts back the screen as it was when the menu
// was called and offers the menu again on the entry just run. Esc clears the whole screen
// (the form field list emptied); the fourth entry puts back the screen and the cursor.
void RELATME(platform::Runtime& rt);

}  // namespace reports
