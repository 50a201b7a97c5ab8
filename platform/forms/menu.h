// The light-bar prompt menu. Prompts are registered one by one (each shown at once in the
// standard colour) and offered, in registration order, by the next prompt menu, which
// forgets them all when it ends.
//
// The menu starts its highlight on the caller's choice variable, limited to 1..n, and shows
// the highlighted prompt in the enhanced colour. While a prompt is highlighted its message
// stands on Runtime::message_row (none when that is 0), centred at column
// (last screen column - message length) / 2 when Runtime::message_centre is on, else at
// column 0; a prompt without a message leaves the message row alone. The last message stays
// after the menu ends.
//
// Keys: Up/Left and Down/Right move the highlight (around the ends when Runtime::menu_wrap is
// on), Home and End go to the first and last prompt, Enter, PgUp and PgDn choose the
// highlighted prompt, a character key chooses at once the first prompt whose label, leading
// blanks ignored, begins with it in either case, Esc leaves with 0. Bound keys (F1) run their
// routine and the menu goes on with the same highlight.
#pragma once

#include <string_view>

#include "platform/run/runtime.h"

namespace platform {

// Registers a prompt at (row, col) for the next prompt menu and shows its label.
void add_prompt(Runtime& rt, int row, int col, std::string_view label,
                std::string_view message = {});

// Runs the prompt menu on the registered prompts. Returns the chosen prompt's number (1..n)
// or 0 for Esc, and stores it in `choice` too. With no prompt registered it returns 0 at once.
int run_menu(Runtime& rt, int& choice);

}  // namespace platform
