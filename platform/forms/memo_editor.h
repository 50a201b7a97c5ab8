// The memo editor: edits a code page 437 text in a window of the screen, in the standard
// colour, with the cursor shown where typing goes.
//
// The text is shown one line per row (lines end at CR LF, LF or CR); a line wider than the
// window is reached by scrolling the window sideways with the cursor. Keys:
// - characters are inserted at the cursor (Ins turns over to writing over it and back);
// - Enter breaks the line at the cursor; Backspace deletes left of the cursor and Del at
//   it, joining lines at a line's start or end; Tab inserts blanks up to the next multiple
//   of 8 columns;
// - Left, Right, Up, Down, Home and End (of the line), PgUp and PgDn (a window's height),
//   Ctrl-Home (start of the text) move the cursor;
// - Ctrl-W ends the edit with the edited text, Esc with the text it was given;
// - a bound key (F1) runs its routine and the edit goes on where it was.
// The window is left as last drawn; the caller restores what it covered.
#pragma once

#include <string>
#include <string_view>

#include "platform/run/runtime.h"

namespace platform {

// Edits the text in the window rows top..bottom, columns left..right. Returns the edited
// text, its lines joined with CR LF, after Ctrl-W; the given text unchanged after Esc.
std::string edit_memo(Runtime& rt, int top, int left, int bottom, int right, std::string_view text);

}  // namespace platform
