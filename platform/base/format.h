// The system's one rule for fixed-width decimal numbers, and reading such text back as a
// number. Every amount, every number written into a numeric column and every plain number
// of the listings goes through these functions.
#pragma once

#include <cmath>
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
inline double fixed_value(double value, int width, int decimals);

// The magnitude that format_fixed shows for the value at `decimals` decimals, as a whole
// number of units of its last decimal (12345 for 123.45 at 2 decimals), when one
// multiplication tells it surely: false for values near a half unit, for 10^15 units or
// more, more than 22 decimals, infinities and NaN (format_fixed alone decides those).
// Whenever the integer digits of the units, at least one, and a minus sign (for a negative
// value with units not 0) fit the text's integer positions, the text shows exactly these.
inline bool quick_fixed_units(double value, int decimals, std::uint64_t& units);

// Writes the decimal digits of v, at least `at_least` of them (zeros in front), so that they
// end just before `end`; gives their count. The room before `end` must hold 20 digits or
// `at_least`, whichever is more.
int write_digits_right(std::uint64_t v, int at_least, char* end);

// Reads a number from text: leading blanks are skipped, then an optional sign, digits, at
// most one point and digits are read; reading stops at the first other character. A text
// with no digit there (asterisks included) reads as 0. Never gives a negative zero.
double text_to_number(std::string_view text);

// --- the quick path, inline: a listing takes it several times on every row ---

namespace format_detail {

// 10^k as a double, exact, for k from 0 to 22.
inline constexpr double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The magnitude of the text's digits as a whole number of units of its last decimal by one
// multiplication, when the rule surely rounds it the same way: the magnitude times
// 10^decimals below 10^15 and not within a relative 10^-12 of a half unit. The rule's 16
// significant digits and the multiplication each move the product by less than 10^-15 of
// it, so outside that margin both round to the same whole number and no dropped part can be
// the rule's 4 followed by 9s. False otherwise: the exact steps decide.
inline bool quick_units(double magnitude, int decimals, std::uint64_t& units) {
  if (decimals > 22) return false;
  const double scaled = magnitude * kExactPow10[decimals];
  if (!(scaled < 1e15)) return false;
  // Below 10^15 the signed conversions, single instructions, give the same numbers.
  const auto whole = static_cast<std::int64_t>(scaled);
  const double rest = scaled - static_cast<double>(whole);  // exact
  const double margin = 1e-12 * (scaled > 1 ? scaled : 1);
  if (std::fabs(rest - 0.5) <= margin) return false;
  units = static_cast<std::uint64_t>(whole) + (rest > 0.5 ? 1 : 0);
  return true;
}

// fixed_value by building the text and reading it back.
double fixed_value_by_text(double value, int width, int decimals);

}  // namespace format_detail

inline bool quick_fixed_units(double value, int decimals, std::uint64_t& units) {
  return std::isfinite(value) &&
         format_detail::quick_units(std::fabs(value), decimals < 0 ? 0 : decimals, units);
}

inline double fixed_value(double value, int width, int decimals) {
  using format_detail::kExactPow10;
  const int d = decimals < 0 ? 0 : decimals;
  std::uint64_t units = 0;
  // The quick text is the sign, digits and point only: read back, it is the nearest double
  // to units / 10^d, which one division of two exact doubles gives.
  if (width > 0 && std::isfinite(value) && format_detail::quick_units(std::fabs(value), d, units)) {
    // Positions for the integer part and its sign.
    const long long positions = d > 0 ? static_cast<long long>(width) - d - 1 : width;
    // Integer digits (at least the 0) and sign fit the positions when a position is left
    // after the sign and the units stay below 10^(that room + d); units has at most 15
    // digits.
    const bool sign = std::signbit(value) && units != 0;
    const long long room = positions - (sign ? 1 : 0);
    if (room >= 1 &&
        (room + d >= 15 || units < static_cast<std::uint64_t>(kExactPow10[room + d]))) {
      if (units == 0) return 0.0;
      const double magnitude =
          static_cast<double>(static_cast<std::int64_t>(units)) / kExactPow10[d];
      return sign ? -magnitude : magnitude;
    }
  }
  return format_detail::fixed_value_by_text(value, width, decimals);
}

}  // namespace platform
