// Colour strings: pairs "fg/bg" separated by commas, as in "W/B,W/N+". The first pair
// colours ordinary text and unselected prompts (standard), the second the highlighted
// prompt and every entry field (enhanced); further pairs are kept as given.
// Letters: N black, B blue, G green, BG cyan, R red, RB magenta, GR brown, W white, in
// either case and order; "+" in a pair makes its foreground bright, "*" its background.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A cell attribute: foreground in the low four bits, background in the high four
// (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 white; +8 bright).
using Attr = std::uint8_t;

constexpr Attr make_attr(int fg, int bg) { return static_cast<Attr>((bg << 4) | (fg & 0x0F)); }
constexpr int attr_fg(Attr a) { return a & 0x0F; }
constexpr int attr_bg(Attr a) { return (a >> 4) & 0x0F; }

// A parsed colour string. text() gives the string back exactly as it was set.
class ColourSetting {
 public:
  ColourSetting();  // "W/N,N/W"
  explicit ColourSetting(std::string_view text);

  const std::string& text() const { return text_; }
  Attr standard() const { return pairs_[0]; }
  Attr enhanced() const { return pairs_[1]; }
  Attr pair(size_t i) const { return i < pairs_.size() ? pairs_[i] : pairs_[0]; }

  // One pair such as "W+/GR"; an empty side is black.
  static Attr parse_pair(std::string_view pair);

 private:
  std::string text_;
  std::vector<Attr> pairs_;
};

}  // namespace platform
