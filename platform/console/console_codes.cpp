#include "platform/console/console_codes.h"

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"

// Last: its macros would clash with names in the headers above.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace platform {

std::optional<int> key_from_curses(int c) {
  // F1 has its own constant; F2 to F10 come from key::f(n).
  if (c == KEY_F(1)) return key::kF1;
  for (int n = 2; n <= 10; ++n)
    if (c == KEY_F(n)) return key::f(n);
  switch (c) {
    case KEY_UP:
      return key::kUp;
    case KEY_DOWN:
      return key::kDown;
    case KEY_LEFT:
      return key::kLeft;
    case KEY_RIGHT:
      return key::kRight;
    case KEY_HOME:
    // The keypad's upper-left key and Find also count as Home, just as lower-left and Select count
    // as End.
    case KEY_A1:
    case KEY_FIND:
      return key::kHome;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return key::kEnd;
    case KEY_PPAGE:
    case KEY_A3:
      return key::kPgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return key::kPgDn;
    case KEY_IC:
      return key::kIns;
    case KEY_DC:
      return key::kDel;
    case KEY_BACKSPACE:
      return key::kBackspace;
    case KEY_ENTER:
      return key::kEnter;
    case KEY_BTAB:
      return key::kShiftTab;
    default:
      // Any other curses code, including F11 and above, gives no key.
      return std::nullopt;
  }
}

std::optional<int> key_from_char(char32_t c) {
  // NUL yields no key.
  if (c == 0) return std::nullopt;
  if (c == 0x7F) return key::kBackspace;
  // Other ASCII, control characters included, keeps its own code, so Enter typed as 13 stays 13.
  if (c < 0x80) return static_cast<int>(c);
  // Beyond ASCII, the key code is the character's code page 437 byte.
  auto b = unicode_to_cp437(c);
  // Code points that code page 437 shows in its control range would read as named keys.
  if (!b || *b < 0x80) return std::nullopt;
  return *b;
}

const std::vector<KeySequence>& extra_key_sequences() {
  // Built once on first call and returned by reference. Several sequences map to one key because
  // terminals send different ones for the same key.
  static const std::vector<KeySequence> table = {
      {"\033[H", key::kHome},         {"\033OH", key::kHome},        {"\033[1~", key::kHome},
      {"\033[7~", key::kHome},        {"\033[F", key::kEnd},         {"\033OF", key::kEnd},
      {"\033[4~", key::kEnd},         {"\033[8~", key::kEnd},        {"\033[2~", key::kIns},
      {"\033[3~", key::kDel},         {"\033[5~", key::kPgUp},       {"\033[6~", key::kPgDn},
      {"\033[A", key::kUp},           {"\033[B", key::kDown},        {"\033[C", key::kRight},
      {"\033[D", key::kLeft},         {"\033OA", key::kUp},          {"\033OB", key::kDown},
      {"\033OC", key::kRight},        {"\033OD", key::kLeft},        {"\033OM", key::kEnter},
      {"\033OP", key::f(1)},          {"\033OQ", key::f(2)},         {"\033OR", key::f(3)},
      {"\033OS", key::f(4)},          {"\033[11~", key::f(1)},       {"\033[12~", key::f(2)},
      {"\033[13~", key::f(3)},        {"\033[14~", key::f(4)},       {"\033[15~", key::f(5)},
      {"\033[17~", key::f(6)},        {"\033[18~", key::f(7)},       {"\033[19~", key::f(8)},
      {"\033[20~", key::f(9)},        {"\033[21~", key::f(10)},      {"\033[[A", key::f(1)},
      {"\033[[B", key::f(2)},         {"\033[[C", key::f(3)},        {"\033[[D", key::f(4)},
      {"\033[[E", key::f(5)},         {"\033[Z", key::kShiftTab},    {"\033[1;5D", key::kCtrlLeft},
      {"\033[1;5C", key::kCtrlRight}, {"\033[1;5H", key::kCtrlHome}, {"\033[1;5F", key::kCtrlEnd},
      {"\033Od", key::kCtrlLeft},     {"\033Oc", key::kCtrlRight},   {"\033[7^", key::kCtrlHome},
      {"\033[8^", key::kCtrlEnd},
  };
  return table;
}

// Covers the Unicode Box Drawing and Block Elements blocks; 0x25A0 lies outside this range and is
// handled only in the switch below.
bool is_box_or_shade(char32_t c) { return c >= 0x2500 && c <= 0x259F; }

char ascii_stand_in(char32_t c) {
  // ASCII, control characters included, is returned as it is.
  if (c < 0x80) return static_cast<char>(c);
  switch (c) {
    case 0x2500:
      return '-';
    case 0x2550:
      return '=';
    case 0x2502:
    case 0x2551:
      return '|';
    case 0x2591:
      return '.';
    case 0x2592:
      return ':';
    case 0x2593:
    // Full and half blocks and the small square all show as '#', like the darkest shade.
    case 0x2588:
    case 0x2584:
    case 0x2580:
    case 0x258C:
    case 0x2590:
    case 0x25A0:
      return '#';
    default:
      break;
  }
  // Box-drawing characters not named above, such as corners and tees, become '+'.
  if (is_box_or_shade(c)) return '+';
  // Accented letters of the code page, by their base letter.
  static constexpr struct {
    char32_t from;
    char to;
  } kLetters[] = {
      {0xC7, 'C'}, {0xFC, 'u'}, {0xE9, 'e'}, {0xE2, 'a'}, {0xE4, 'a'}, {0xE0, 'a'}, {0xE5, 'a'},
      {0xE7, 'c'}, {0xEA, 'e'}, {0xEB, 'e'}, {0xE8, 'e'}, {0xEF, 'i'}, {0xEE, 'i'}, {0xEC, 'i'},
      {0xC4, 'A'}, {0xC5, 'A'}, {0xC9, 'E'}, {0xF4, 'o'}, {0xF6, 'o'}, {0xF2, 'o'}, {0xFB, 'u'},
      {0xF9, 'u'}, {0xFF, 'y'}, {0xD6, 'O'}, {0xDC, 'U'}, {0xE1, 'a'}, {0xED, 'i'}, {0xF3, 'o'},
      {0xFA, 'u'}, {0xF1, 'n'}, {0xD1, 'N'}, {0xA0, ' '},
  };
  // A linear scan of the small table; the first match wins.
  for (const auto& l : kLetters)
    if (l.from == c) return l.to;
  return '?';
}

std::string console_size_problem(int rows, int cols) {
  // Both limits must hold: 80 columns by 24 rows gives a message naming 80 and 24.
  if (rows >= 25 && cols >= 80) return {};
  return "O TARNEVIO precisa de um console de pelo menos 80 colunas\npor 25 linhas, e este tem " +
         std::to_string(cols) + " colunas por " + std::to_string(rows) +
         " linhas.\nAumente a janela do terminal e abra o programa de novo.";
}

}  // namespace platform
