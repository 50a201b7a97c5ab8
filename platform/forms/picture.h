// Pictures: how a field or a report column shows a number or a text. A picture is an
// optional function part ("@" and letters, ended by a blank) and a template:
//   "@E"  numbers with a decimal comma and thousands dots;
//   "@R"  template characters that are not mask characters are shown but not stored;
//   "@!"  every character raised to upper case.
// Numeric templates: "9" and "#" digit positions, "," thousands separator, "." the decimal
// point. Text templates: "X" any character, "9" digits, "#" digits, blank, point, plus and
// minus, "!" any character raised to upper case, "A" letters, "N" letters and digits; any
// other character is a literal position.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The function letters and the template of a picture.
struct PictureParts {
  std::string functions;  // upper case, without the "@"
  std::string layout;     // the template
  bool has(char function) const { return functions.find(function) != std::string::npos; }
};
PictureParts split_picture(std::string_view picture);

// A numeric picture. Without a template it is "##########.##".
struct NumericPicture {
  bool decimal_comma = false;  // "@E": the point shows as a comma, separators as dots
  std::string layout;          // e.g. "#,###,###,###.##"
  int integer_digits = 0;      // digit positions before the point
  int decimals = 0;            // digit positions after it
  // Derived from the template by parse(), for laying out a number on every row: the point's
  // offset (the template's size without a point) and the integer part as it shows with no
  // digit in it (digit positions and separators blank, literals as they stand).
  std::size_t point = 0;
  std::string blank_integer;
  // Whether the template is the plain shape that format_picture_to places with a few
  // stores: before the point, at least one digit position and groups of three digit
  // positions split by single separators, counted from the point (the leftmost group of
  // one to three); after it, digit positions only.
  bool grouped = false;

  static NumericPicture parse(std::string_view picture);

  int width() const { return static_cast<int>(layout.size()); }

  // A number given as its parts: the integer digits (no leading zeros needed; empty
  // shows as 0) and exactly `decimals` decimal digits. Digits fill the digit positions
  // from the right of the integer part; a separator shows only with a digit to its left,
  // else a blank; a minus sign stands just before the first digit. When digits and sign
  // need more positions than there are, gives overflow().
  std::string lay_out(bool negative, std::string_view integer, std::string_view decimal) const;
  // The same text written into out[0, width()).
  void lay_out_to(bool negative, std::string_view integer, std::string_view decimal,
                  char* out) const;

  // The text of a value that does not fit: asterisks in every position, except the
  // decimal point of a picture without "@E", which stays.
  std::string overflow() const;
  void overflow_to(char* out) const;

  // Offsets into the text of the last integer digit position and of decimal k (0-based).
  int units_offset() const;
  int decimal_offset(int k) const;
};

// A value under a numeric picture, rounded by the fixed-width decimal rule (format.h).
std::string format_picture(double value, std::string_view picture);
// The same with the picture parsed once (a report column formatted on every row).
std::string format_picture(double value, const NumericPicture& picture);
// The same text written into out[0, picture.width()), for a line built on every row.
void format_picture_to(double value, const NumericPicture& picture, char* out);

// One position of a text field on screen.
struct TextSlot {
  char mask = 'X';       // the mask character, or the literal shown
  bool literal = false;  // a literal position: typing skips it
  int index = -1;        // position in the stored text; -1 when not stored ("@R")
};

// The positions of a text picture for a stored text of `length` characters. With a
// template, the template decides (a text longer than the template keeps its tail,
// unshown); without one, one "X" position per character ("!" under "@!").
std::vector<TextSlot> text_slots(std::string_view picture, size_t length);

// Whether a mask position admits a typed character; gives the character to store (raised
// to upper case for "!"), or nullopt.
std::optional<char> admit_char(char mask, char typed);

// A text under a text picture: editable positions show its characters ("!" and "@!"
// raised), literal positions their literal; a text shorter than the positions is padded
// with blanks.
std::string format_picture(std::string_view text, std::string_view picture);

}  // namespace platform
