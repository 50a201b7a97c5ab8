// Screen helpers that a screen may call for its own layout: an alternative full-screen
// layout, clearing the screen or the message row, a routine that does nothing, and frames
// chosen by a type number.
#pragma once

#include <optional>

#include "platform/run/names.h"
#include "platform/run/runtime.h"

namespace shell {

// The alternative layout, in the current colours: double-line boxes on rows 0-2 and 3-22
// (columns 0-79, insides untouched), the title `TIT` on row 1 from column
// (80 - length) / 2, row 24 blanked in "N/W" (the colour string put back afterwards and
// left in `ANT`), the frame `SOMBRA` on rows 8-14, columns 35-47 as a shadow, and a cleared
// single-line box on rows 7-13, columns 34-46 over it. `TIT` and `SOMBRA` are read from the
// caller (a column of the current table first, then the visible variable); a title that is
// not a text shows nothing, a title wider than the screen starts at column 0 and is cut at
// its edge; a `SOMBRA` that is neither a frame string nor a number draws the single line.
// The cursor ends at row 8, column 35.
void TELA(platform::Runtime& rt);

// Blanks rows 0-24, columns 0-79; the cursor goes to row 0, column 0.
void LIMPA(platform::Runtime& rt);

// Blanks row 23, columns 0-79; the cursor goes to row 23, column 0.
void LIMPAMEN(platform::Runtime& rt);

// Does nothing (a routine to bind to a key that must do nothing).
void NADA(platform::Runtime& rt);

// Draws a frame on rows top..bottom, columns left..right by its type: 1 "╔═╗║╝═╚║ " (inside
// cleared), 2 "┌─┐│┘─└│", 3 "╒═╕│╛═╘│ " (inside cleared), 4 the block border "▄▄▄█▄▄▀█",
// 5 and 6 the single line; 176, 177, 178 and 219 a border of "░", "▒", "▓" or "█", that
// fills the inside too when the sixth argument is given (its value is not used). Any other
// type, or one that is not a number, draws nothing.
void QUADRO(platform::Runtime& rt, int top, int left, int bottom, int right,
            const platform::Value& tipo, std::optional<platform::Value> sexto = std::nullopt);

}  // namespace shell
