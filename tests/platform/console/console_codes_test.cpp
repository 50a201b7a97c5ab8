#include "platform/console/console_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/console/keyboard.h"

// Last: its macros would clash with names in the headers above.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace platform {
namespace {

TEST(ConsoleKeys, FunctionKeysGiveTheProgramsKeyCodes) {
  struct Case {
    int curses;
    std::optional<int> key;
  };
  const std::vector<Case> cases = {
      {KEY_F(1), 28},
      {KEY_F(2), -1},
      {KEY_F(10), -9},
      {KEY_UP, 5},
      {KEY_DOWN, 24},
      {KEY_LEFT, 19},
      {KEY_RIGHT, 4},
      {KEY_HOME, 1},
      {KEY_END, 6},
      {KEY_PPAGE, 18},
      {KEY_NPAGE, 3},
      {KEY_IC, 22},
      {KEY_DC, 7},
      {KEY_BACKSPACE, 8},
      {KEY_ENTER, 13},
      {KEY_BTAB, key::kShiftTab},
      {KEY_A1, 1},
      {KEY_C3, 3},
      {KEY_F(11), std::nullopt},
      {KEY_RESIZE, std::nullopt},
      {KEY_MOUSE, std::nullopt},
  };
  // F11, a resize and a mouse event must give an empty optional, not a code.
  for (const Case& c : cases) EXPECT_EQ(key_from_curses(c.curses), c.key) << c.curses;
}

TEST(ConsoleKeys, TypedCharactersGiveTheirCodePage437Byte) {
  struct Case {
    char32_t typed;
    std::optional<int> key;
  };
  // Delete (0x7F) and Backspace both give 8, NUL gives no key, and a character whose byte lies in
  // the control range is refused.
  const std::vector<Case> cases = {
      {U'a', 'a'},          {U'S', 'S'},   {U'\r', 13},  {U'\n', 10},  {U'\x1b', 27},
      {U'\t', 9},           {U'\x17', 23}, {0x7F, 8},    {U'\b', 8},   {0, std::nullopt},
      {U'ç', 0x87},         {U'Ç', 0x80},  {U'á', 0xA0}, {U'░', 0xB0}, {U'€', std::nullopt},
      {U'ã', std::nullopt},  // the code page has no a with tilde
      {U'☺', std::nullopt},  // shown in the control range: would read as a named key
  };
  for (const Case& c : cases) EXPECT_EQ(key_from_char(c.typed), c.key) << static_cast<int>(c.typed);
}

TEST(ConsoleGlyphs, AsciiStandInsOutsideUtf8) {
  struct Case {
    char32_t glyph;
    char shown;
  };
  const std::vector<Case> cases = {
      {U'A', 'A'}, {U'╔', '+'}, {U'═', '='}, {U'─', '-'}, {U'│', '|'}, {U'║', '|'}, {U'╒', '+'},
      {U'┘', '+'}, {U'░', '.'}, {U'▒', ':'}, {U'█', '#'}, {U'ç', 'c'}, {U'É', 'E'}, {U'π', '?'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ascii_stand_in(c.glyph), c.shown) << static_cast<int>(c.glyph);
}

TEST(ConsoleSize, SmallerThan80By25IsRefused) {
  // The arguments are lines and then columns, and an empty text means the console is large enough.
  EXPECT_EQ(console_size_problem(25, 80), "");
  EXPECT_EQ(console_size_problem(50, 132), "");
  EXPECT_NE(console_size_problem(24, 80).find("80 colunas"), std::string::npos);
  // The message quotes the console's own size back.
  EXPECT_NE(console_size_problem(25, 79).find("79 colunas por 25 linhas"), std::string::npos);
}

}  // namespace
}  // namespace platform
