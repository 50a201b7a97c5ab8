// The system's one rule for fixed-width decimal numbers, and reading such text back as a
// number. Every amount, every number written into a numeric column and every plain number
// of the listings goes through these functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The value as fixed-width text of `width` characters with `decimals` decimals:
// - the integer part right-aligned in the first width - decimals - 1 positions, then the
//   point and the decimals (with 0 decimals the integer part fills the width, no point);
//   unfilled positions on the left are blanks;
// - the value is taken to 16 significant digits and rounded half away from zero at the
//   last decimal shown; a dropped part that begins with 4 counts as a half when the text
//   already shows a nonzero digit, every further digit up to the 16th significant digit is
//   9 and the 17th is 2 or more (so 2.675 gives 2.68 and 1.005 gives 1.01); digits past the
//   16th significant digit are shown as 0;
// - a negative value that shows a nonzero digit gets a minus sign just before its first
//   digit; one whose shown digits are all 0 gets none;
// - when the integer part (with its sign) needs more positions than there are, the text
//   is `width` asterisks (so are infinities and NaN).
// A width of 0 or less gives the empty text; negative decimals count as 0.
std::string format_fixed(double value, int width, int decimals);
// The same text written into out[0, width), for a line built on every row without
// allocating; nothing for a width of 0 or less.
void format_fixed_to(double value, int width, int decimals, char* out);

// The text of format_fixed read back by text_to_number, without building the text.
double fixed_value(double value, int width, int decimals);

// The magnitude that format_fixed shows for the value at `decimals` decimals, as a whole
// number of units of its last decimal (12345 for 123.45 at 2 decimals), when one
// multiplication tells it surely: false for values near a half unit, for 10^15 units or
// more, more than 22 decimals, infinities and NaN (format_fixed alone decides those).
// Whenever the integer digits of the units, at least one, and a minus sign (for a negative
// value with units not 0) fit the text's integer positions, the text shows exactly these.
bool quick_fixed_units(double value, int decimals, std::uint64_t& units);

// Writes the decimal digits of v, at least `at_least` of them (zeros in front), so that they
// end just before `end`; gives their count. The room before `end` must hold 20 digits or
// `at_least`, whichever is more.
int write_digits_right(std::uint64_t v, int at_least, char* end);

// Reads a number from text: leading blanks are skipped, then an optional sign, digits, at
// most one point and digits are read; reading stops at the first other character. A text
// with no digit there (asterisks included) reads as 0. Never gives a negative zero.
double text_to_number(std::string_view text);

}  // namespace platform
