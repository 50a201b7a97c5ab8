// Editing the text column OBSERVACAO of the current row in a framed window.
#pragma once

#include "platform/run/names.h"
#include "platform/run/runtime.h"

namespace tables {

// Saves the whole screen (rows 0-24, columns 0-79; left in `TELAMEMO`, the window's frame
// "╔═╗║╝═╚║ " in `Q1`) and locks the current row with `BLOQUEIA` for 5 seconds. A refused
// lock takes one waiting key, if any, and returns with nothing drawn or written. Otherwise
// it paints the shadow rows 10-24, columns 30-79 in "█", draws the double-line window on
// rows 9-23, columns 29-78 with its inside cleared, and edits the column's text (trailing
// blanks dropped) with the memo editor on rows 10-22, columns 30-77. The text the editor
// returns (the edited one after Ctrl-W, the one it was given after Esc) is written into
// OBSERVACAO of the current row, and the screen is put back. The row stays locked.
// The column must be a character column of the current table; when it is missing, or is of
// another type, the error dialog says so (Retry reads it again, Default gives up the edit).
// `PR`, `LI` and `VA` are the three values that a key's routine receives; none is used.
void EDITAMEMO(platform::Runtime& rt, platform::Value PR = {}, platform::Value LI = {},
               platform::Value VA = {});

}  // namespace tables
