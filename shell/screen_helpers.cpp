/*
 * Drawing helpers with no state of their own. TELA reads TIT and SOMBRA through read_name and
 * records the colour string in ANT. QUADRO chooses a frame string by its type number; the shade
 * types build their frame from that number.
 */
#include "shell/screen_helpers.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/base/cp437.h"

namespace shell {

using platform::Value;

void TELA(platform::Runtime& rt) {
  platform::Screen& s = rt.screen;
  platform::Names::Scope scope(rt.names);
  s.box(0, 0, 2, 79, 2);
  s.box(3, 0, 22, 79, 2);

  const Value TIT = platform::read_name(rt, "TIT");
  if (TIT.is_text() && !TIT.text().empty()) {
    // For example, a 20-character title starts at column 30. A title longer than 80 characters
    // gives a negative column, which is clamped to 0.
    const int col = (80 - static_cast<int>(TIT.text().size())) / 2;
    s.put(1, col < 0 ? 0 : col, TIT.text());
  }

  const std::string ANT = s.colour();
  rt.names.assign("ANT", ANT);
  // Row 24 is blanked in "N/W" and the caller's colours are restored at once, so the boxes after
  // it keep the caller's colours.
  s.set_colour("N/W");
  s.clear(24, 0, 24, 79);
  s.set_cursor(24, 0);
  s.set_colour(ANT);

  const Value SOMBRA = platform::read_name(rt, "SOMBRA");
  if (SOMBRA.is_text())
    s.box(8, 35, 14, 47, SOMBRA.text());
  else
    s.box(8, 35, 14, 47, SOMBRA.is_number() && SOMBRA.number() == 2 ? 2 : 1);

  // The cleared box sits one row up and one column left of the shadow, so the shadow shows only
  // along its right and bottom edges.
  s.clear(7, 34, 13, 46);
  s.set_cursor(7, 34);
  s.box(7, 34, 13, 46, 1);
}

void LIMPA(platform::Runtime& rt) { rt.screen.clear(0, 0, 24, 79); }

void LIMPAMEN(platform::Runtime& rt) { rt.screen.clear(23, 0, 23, 79); }

void NADA(platform::Runtime&) {}

void QUADRO(platform::Runtime& rt, int top, int left, int bottom, int right, const Value& tipo,
            std::optional<Value> sexto) {
  std::array<std::string, 6> frames = {platform::cp437("╔═╗║╝═╚║ "),
                                       platform::cp437("┌─┐│┘─└│"),
                                       platform::cp437("╒═╕│╛═╘│ "),
                                       platform::cp437("▄▄▄█▄▄▀█"),
                                       std::string(),
                                       std::string()};
  // A type that is not a number, or is a number with a fractional part, draws nothing.
  if (!tipo.is_number() || tipo.number() != std::floor(tipo.number())) return;
  double n = tipo.number();
  // For the shade types the type number itself is the border byte. Eight copies draw the border
  // and a ninth, added when sexto is given, fills the inside. n then becomes 6 to pick that
  // string.
  if (n == 176 || n == 177 || n == 178 || n == 219) {
    frames[5] = std::string(sexto ? 9 : 8, static_cast<char>(static_cast<unsigned char>(n)));
    n = 6;
  }
  if (n < 1 || n > 6) return;
  const std::string& frame = frames[static_cast<std::size_t>(n) - 1];
  // Types 5 and 6, when no shade string was built, have empty strings and so get the single line.
  if (frame.empty())
    rt.screen.box(top, left, bottom, right, 1);
  else
    rt.screen.box(top, left, bottom, right, frame);
}

}  // namespace shell
