/*
 * Each background starts from draw_shaded_background and then adds its own title and box, all in
 * the colours already set.
 */
#include "entry/entry_screens.h"

#include "platform/console/screen.h"

namespace entry {
namespace {

void draw_shaded_background(platform::Screen& screen) {
  // The shading goes down first, so the double frame drawn next stays visible on the border.
  screen.box(0, 0, 24, 79, platform::Screen::shading_frame());
  screen.box(0, 0, 24, 79, 2);
}

}  // namespace

void set_entry_colours(platform::Screen& screen) {
  screen.set_colour(screen.shows_colour() ? "bg+/N+,W+/GR" : "W/r,N/W");
}

void draw_proposal_screen(platform::Screen& screen) {
  draw_shaded_background(screen);
  screen.put(1, 31, "ALTERACAO DE PROPOSTA  ");
  screen.box(2, 26, 14, 78, 2);
}

void draw_picker_screen(platform::Screen& screen) {
  draw_shaded_background(screen);
  screen.put(1, 31, "INCLUSAO DE VALORES");
  screen.box(1, 1, 23, 30, 1);
}

void draw_item_form_box(platform::Screen& screen) {
  // The area is blanked before it is framed, so the values of an earlier form do not show through.
  screen.clear(2, 26, 11, 78);
  screen.box(2, 26, 11, 78, 2);
}

}  // namespace entry
