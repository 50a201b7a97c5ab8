/*
 * Turns a colour string into cell attributes. The constructor splits the text at commas and passes
 * each part to parse_pair. parse_pair reads both sides of the "/" with side_colour and then
 * applies "+" and "*" as bright bits.
 */
#include "platform/console/colour.h"

#include <cctype>

namespace platform {
namespace {

// Colour number of one side of a pair ("BG", "w", "GR+" ...), and whether it had "+"/"*".
int side_colour(std::string_view side, bool& plus, bool& star) {
  bool b = false, g = false, r = false, w = false;
  for (char ch : side) {
    switch (std::toupper(static_cast<unsigned char>(ch))) {
      case 'B': b = true; break;
      case 'G': g = true; break;
      case 'R': r = true; break;
      case 'W': w = true; break;
      case '+': plus = true; break;
      case '*': star = true; break;
      default: break;  // N and anything unknown add nothing
    }
  }
  // W overrides the other letters: "BW" gives 7.
  if (w) return 7;
  // For example "GR" gives 2 | 4 = 6 (brown), and "N" or an empty side gives 0.
  return (b ? 1 : 0) | (g ? 2 : 0) | (r ? 4 : 0);
}

}  // namespace

Attr ColourSetting::parse_pair(std::string_view pair) {
  size_t slash = pair.find('/');
  std::string_view fg_text = pair.substr(0, slash);
  // A pair without "/" has an empty background, which is black.
  std::string_view bg_text = slash == std::string_view::npos ? std::string_view{} : pair.substr(slash + 1);
  bool plus = false, star = false;
  int fg = side_colour(fg_text, plus, star);
  int bg = side_colour(bg_text, plus, star);
  // A "+" or "*" on either side counts: "W/B+" still brightens the foreground.
  if (plus) fg |= 8;
  if (star) bg |= 8;
  return make_attr(fg, bg);
}

ColourSetting::ColourSetting() : ColourSetting("W/N,N/W") {}

ColourSetting::ColourSetting(std::string_view text) : text_(text) {
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string_view part = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    pairs_.push_back(parse_pair(part));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // A string with one pair, such as "W/B", gets black on white as its enhanced pair, so enhanced()
  // always has an element.
  if (pairs_.size() < 2) pairs_.push_back(make_attr(0, 7));
}

}  // namespace platform
