// What the console backend translates at its edge, kept apart from the console so it can be
// tested: curses key codes and typed characters to the key codes of keyboard.h, and code page
// 437 cells to what a console without UTF-8 can show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The key code for a curses function-key code (KEY_UP, KEY_F(1), ...), or nullopt for a key
// the program does not know.
std::optional<int> key_from_curses(int curses_code);

// The key code for a typed character (a Unicode code point): ASCII and control characters
// keep their code (DEL, as most terminals send for Backspace, gives Backspace; NUL gives
// nothing), other characters give their code page 437 byte, or nullopt when the code page
// has none.
std::optional<int> key_from_char(char32_t c);

// Escape sequences that terminals in common use send and that terminfo often leaves out
// (Home/End variants, Linux console and rxvt function keys, Ctrl-arrows), with their key code.
struct KeySequence {
  std::string_view sequence;
  int key_code;
};
const std::vector<KeySequence>& extra_key_sequences();

// An ASCII character to show instead of a glyph on a console whose locale is not UTF-8:
// box-drawing lines as '-', '=', '|' and '+', shades and blocks as '.', ':' and '#', accented
// letters without their accent, anything else as '?'. ASCII stays itself.
char ascii_stand_in(char32_t c);

// Whether the code point is a box-drawing, block or shade character.
bool is_box_or_shade(char32_t c);

// Why a console of this size cannot show the program, in Portuguese (UTF-8), or empty when
// it can: at least 80 columns by 25 rows are needed.
std::string console_size_problem(int rows, int cols);

}  // namespace platform
