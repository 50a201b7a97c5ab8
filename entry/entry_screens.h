// The fixed backgrounds of the price entry: its colours, the proposal screen with its box
// for the prompts, the picker screen and the item form's box. Each one draws over whatever
// the screen shows, in the current colours.
#pragma once

#include "platform/console/screen.h"

namespace entry {

// The price entry's colours: "bg+/N+,W+/GR" on a colour screen, else "W/r,N/W".
void set_entry_colours(platform::Screen& screen);

// Shading over the whole screen, a double frame around it, the title "ALTERACAO DE PROPOSTA"
// at row 1 and an unfilled double box on rows 2 to 14, columns 26 to 78.
void draw_proposal_screen(platform::Screen& screen);

// Shading over the whole screen, a double frame around it, the title "INCLUSAO DE VALORES"
// at row 1 and a single box on rows 1 to 23, columns 1 to 30 around the picker's window.
void draw_picker_screen(platform::Screen& screen);

// Rows 2 to 11, columns 26 to 78 blanked and framed with a double line, for the item form.
void draw_item_form_box(platform::Screen& screen);

}  // namespace entry
