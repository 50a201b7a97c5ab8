/*
 * Tests picture formatting. It covers numbers laid out in '#'- or '9'-position pictures, texts
 * laid out through mask pictures, and admit_char, which decides whether a typed character fits a
 * mask position.
 */
#include "platform/forms/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Picture, Numbers) {
  struct Case { double v; const char* picture; const char* text; };
  // "@E" swaps the separators, giving "1.234,50". A value with no room, or whose rounding takes it
  // past the picture, fills the whole width with '*'. A minus sign needs a free position of its
  // own. A value that rounds to zero shows no sign.
  const Case cases[] = {
      {0, "@E ###.##", "  0,00"},
      {25, "@E ###.##", " 25,00"},
      {7.5, "@E ###.##", "  7,50"},
      {-7.5, "@E ###.##", " -7,50"},
      {-99.5, "@E ###.##", "-99,50"},
      {999.99, "@E ###.##", "999,99"},
      {999.995, "@E ###.##", "******"},  // rounds to 1000
      {-100, "@E ###.##", "******"},     // no position left for the sign
      {2.675, "@E ###.##", "  2,68"},    // the fixed-width rounding rule
      {-0.004, "@E ###.##", "  0,00"},   // shows only zeros: no sign
      {0, "@E #,###,###,###.##", "            0,00"},
      {1234567.891, "@E #,###,###,###.##", "    1.234.567,89"},
      {-1234.5, "@E #,###,###,###.##", "       -1.234,50"},
      {-999999999.99, "@E #,###,###,###.##", " -999.999.999,99"},
      {9999999999.99, "@E #,###,###,###.##", "9.999.999.999,99"},
      {1e10, "@E #,###,###,###.##", "****************"},
      {12345678.9, "@E ##,###,###.##", "12.345.678,90"},
      {1.5, "@E ##,###,###.##", "         1,50"},
      {1e8, "@E ##,###,###.##", "*************"},
      {0, "@E ###,###,###,###,###,###.##", "                      0,00"},
      {52.9, "@E ###,###,###,###,###,###.##", "                     52,90"},
      {-123456.78, "@E ###,###,###,###,###,###.##", "               -123.456,78"},
      {123456789012345678.0, "@E ###,###,###,###,###,###.##", "123.456.789.012.345.700,00"},
      {1e18, "@E ###,###,###,###,###,###.##", "**************************"},
      {1234.5, "999,999,999,999.9999", "          1,234.5000"},
      {0.5, "999,999,999,999.9999", "              0.5000"},
      {-1234.5, "999,999,999,999.9999", "         -1,234.5000"},
      {-0.00004, "999,999,999,999.9999", "              0.0000"},
      {999999999999.9999, "999,999,999,999.9999", "999,999,999,999.9999"},
      {1e12, "999,999,999,999.9999", "***************.****"},
      {42, "999", " 42"},
      {1000, "999", "***"},
  };
  // Each case reports both the value and the picture, so a failing case can be found.
  for (const auto& c : cases) EXPECT_EQ(format_picture(c.v, c.picture), c.text) << c.v << " " << c.picture;
}

TEST(Picture, Texts) {
  struct Case { const char* text; const char* picture; const char* shown; };
  const Case cases[] = {
      {"      ", "@R X999/99", "    /  "},
      {"A12   ", "@R X999/99", "A12 /  "},
      {"A12345", "@R X999/99", "A123/45"},
      {"s", "!", "S"},
      {"n", "@!", "N"},
      {"FIM          ", "#############", "FIM          "},
      {"01.02", "#############", "01.02        "},  // a shorter text is padded
      {"abc", "", "abc"},
      {"12345", "99-99", "12-45"},                  // without "@R" the literal is stored
  };
  for (const auto& c : cases) EXPECT_EQ(format_picture(std::string_view(c.text), c.picture), c.shown) << c.picture;
}

TEST(Picture, MaskPositionsAdmitTheirCharacters) {
  struct Case { char mask; char typed; std::optional<char> stored; };
  // nullopt means the character is refused. '9' takes digits only, not blanks. '#' also takes
  // blank, '.', '+' and '-'. '!' upper-cases letters and passes digits. 'A' refuses a digit, 'N'
  // refuses '_', and 'X' refuses a control character.
  const Case cases[] = {
      {'X', 'a', 'a'}, {'X', ' ', ' '}, {'9', '5', '5'}, {'9', ' ', std::nullopt},
      {'9', 'a', std::nullopt}, {'#', ' ', ' '}, {'#', '.', '.'}, {'#', '+', '+'},
      {'#', '-', '-'}, {'#', 'F', std::nullopt}, {'!', 's', 'S'}, {'!', '1', '1'},
      {'A', '1', std::nullopt}, {'N', '_', std::nullopt}, {'X', '\x05', std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(admit_char(c.mask, c.typed), c.stored) << c.mask << c.typed;
}

}  // namespace
}  // namespace platform
