// The scrolling list picker: a window of rows top..bottom, columns left..right, showing
// one item per row (cut or blank-padded to the window's width), the highlighted item in
// the enhanced colour and the others in the standard colour. Rows below the last item
// are blank.
//
// Keys: Up, Down, PgUp, PgDn (a window's height), Home, End move the highlight and scroll
// the window; a character moves it to the next item whose text, leading blanks ignored,
// begins with that character, in either case. Enter gives the highlighted item's number;
// Esc, Left and Right give 0. F1 (any bound key) runs its routine and the picker goes on.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct Runtime;

// Returns the chosen item's number, counted from 1, or 0; an empty list gives 0 at once,
// without drawing or waiting. The highlight starts on item `start`, limited to 1..n;
// when that item lies below the first window's height it shows on the window's top row
// (or as low as a full last window needs).
int pick_list(Runtime& rt, int top, int left, int bottom, int right,
              const std::vector<std::string>& items, int start);

}  // namespace platform
