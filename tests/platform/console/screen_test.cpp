#include "platform/console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/cp437.h"
#include "platform/console/colour.h"

namespace platform {
namespace {

TEST(Cp437, RoundTripsEveryByteThroughUnicode) {
  for (int b = 1; b < 256; ++b) {
    auto back = unicode_to_cp437(cp437_to_unicode(static_cast<unsigned char>(b)));
    if (b < 0x20) continue;  // control bytes map to themselves from ASCII
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_EQ(cp437("░╔═╗║╝═╚║á Ç"), std::string("\xB0\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA\xA0 \x80"));
}

// Every text of the program goes through cp437() as a literal, checked when it is compiled:
// one with a letter that the code page lacks does not build, so no message can fail when it
// is put together. A text known only at run time cannot be given to it.
TEST(Cp437, TheProgramsTextsAreCheckedWhenCompiled) {
  static_assert(fits_cp437("Nao foi possível imprimir: o comando de impressao está vazio"));
  static_assert(fits_cp437("░╔═╗║╝═╚║á Ç ü ñ ¿ ½ £ ß"));
  // Letters the code page lacks, and malformed UTF-8 (a lone lead byte, a lone continuation
  // byte, a sequence cut short).
  for (const std::string_view lacking : {"€", "ã", "õ", "Ã", "Õ", "\xC3", "\x80", "a\xE2\x82"})
    EXPECT_FALSE(fits_cp437(lacking)) << lacking;
  static_assert(std::is_convertible_v<const char(&)[4], Cp437Literal>);
  static_assert(!std::is_convertible_v<const char*, Cp437Literal>);
  static_assert(!std::is_invocable_v<decltype(&cp437), std::string_view>);
  static_assert(!std::is_invocable_v<decltype(&cp437), std::string>);
  EXPECT_EQ(cp437("impressao está"), "impressao est\xA0");
}

TEST(Colour, ParsesPairsAndKeepsTheText) {
  struct Case { const char* text; Attr standard; Attr enhanced; };
  const Case cases[] = {
      {"W/B,W/N+", make_attr(7, 1), make_attr(15, 0)},
      {"W/N,N/W", make_attr(7, 0), make_attr(0, 7)},
      {"bg+/N+,W+/GR", make_attr(11, 0), make_attr(15, 6)},
      {"W/r,N/W", make_attr(7, 4), make_attr(0, 7)},
      {"w/b,n/w", make_attr(7, 1), make_attr(0, 7)},
      {"RB/GR*,B+/W,N/N,W/W,R/G", make_attr(5, 14), make_attr(9, 7)},
  };
  for (const auto& c : cases) {
    ColourSetting s(c.text);
    EXPECT_EQ(s.text(), c.text);
    EXPECT_EQ(s.standard(), c.standard) << c.text;
    EXPECT_EQ(s.enhanced(), c.enhanced) << c.text;
  }
}

TEST(Screen, FramesFillAndLeaveTheCursorInside) {
  Screen s;
  s.box(4, 0, 21, 79, cp437("░░░░░░░░░"));
  s.box(4, 0, 21, 79, 1);
  EXPECT_EQ(s.at(4, 0).ch, 0xDA);
  EXPECT_EQ(s.at(21, 79).ch, 0xD9);
  EXPECT_EQ(s.at(5, 1).ch, 0xB0);
  EXPECT_EQ(s.at(20, 78).ch, 0xB0);
  EXPECT_EQ(s.cursor_row(), 5);
  EXPECT_EQ(s.cursor_col(), 1);
  s.box(0, 0, 3, 39, 2);
  EXPECT_EQ(s.text(0, 0, 3), cp437("╔══"));
  EXPECT_EQ(s.at(1, 1).ch, ' ');  // no fill: the inside keeps what it showed
}

TEST(Screen, SavesAndRestoresARectangleWithTheCursor) {
  Screen s;
  s.put(20, 5, "abc");
  SavedArea saved = s.save(19, 0, 23, 79);
  s.clear(19, 0, 23, 79);
  s.put(20, 5, "xyz");
  s.set_cursor(1, 1);
  s.restore(saved);
  EXPECT_EQ(s.text(20, 5, 3), "abc");
  EXPECT_EQ(s.cursor_row(), 20);
  EXPECT_EQ(s.cursor_col(), 8);
}

}  // namespace
}  // namespace platform
