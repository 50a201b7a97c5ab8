// The edit buffer of a numeric field under a numeric picture (picture.h).
//
// How typing works: the field keeps its number laid out by the picture at all times.
// The cursor starts on the units digit. Digits typed there shift in from the right of
// the integer part, calculator-fashion (typing 1, 2, 5 shows 1, 12, 125); a decimal
// comma or point moves the cursor to the first decimal, where digits are written left to
// right. Once the integer part has all its positions, the next digit goes on into the
// decimals. "-" turns the sign over, "+" makes it positive.
// - The first accepted key (a digit, comma, point or sign) clears the field to 0 first,
//   so a new value is simply typed; a cursor key or Backspace first edits the value in
//   place instead.
// - A digit typed at the last decimal (or, without decimals, one that fills the integer
//   part) fills the field.
// - Left/Right move between the units digit and the decimals; Home goes to the units,
//   End to the last decimal; Backspace deletes the digit left of the cursor (in the
//   integer part: its last digit), Del the digit at it.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms/picture.h"
#include "platform/forms/text_edit.h"

namespace platform {

class NumberEdit {
 public:
  NumberEdit(double value, std::string_view picture);

  EditOutcome type(char c);
  void left();
  void right();
  void home();
  void end();
  void backspace();
  void del();

  bool changed() const { return changed_; }
  std::string shown() const;
  int cursor_offset() const;
  // The number the field holds (the original value while it is unchanged).
  double value() const;

 private:
  void clear_if_fresh();
  int room() const { return picture_.integer_digits - (negative_ ? 1 : 0); }

  NumericPicture picture_;
  double original_;
  std::string original_shown_;
  bool fresh_ = true;    // the next accepted key clears the field
  bool changed_ = false;
  bool negative_ = false;
  std::string integer_;  // digits without leading zeros; empty is 0
  std::string decimal_;  // exactly picture_.decimals digits
  bool in_decimals_ = false;
  int decimal_pos_ = 0;
};

}  // namespace platform
