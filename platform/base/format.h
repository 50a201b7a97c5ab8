// The system's one rule for fixed-width decimal numbers, and reading such text back as a
// number. Every amount, every number written into a numeric column and every plain number
// of the listings goes through these two functions.
#pragma once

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

// Reads a number from text: leading blanks are skipped, then an optional sign, digits, at
// most one point and digits are read; reading stops at the first other character. A text
// with no digit there (asterisks included) reads as 0. Never gives a negative zero.
double text_to_number(std::string_view text);

}  // namespace platform
