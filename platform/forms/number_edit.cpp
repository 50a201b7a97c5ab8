/*
 * Holds a numeric field's value as a sign flag, an integer digit string without leading zeros and
 * a decimal digit string of fixed length, and lays these out through the parsed NumericPicture
 * only when shown() is called. The constructor splits the value's fixed-point text into those
 * parts. The cursor is either on the units digit or at decimal_pos_ within the decimals. fresh_
 * makes the first accepted key clear the parts through clear_if_fresh, while cursor keys and
 * deletion only drop fresh_. Until changed_ is set, shown() and value() return the original text
 * and number untouched.
 */
#include "platform/forms/number_edit.h"

#include "platform/base/format.h"

namespace platform {

NumberEdit::NumberEdit(double value, std::string_view picture)
    : picture_(NumericPicture::parse(picture)), original_(value),
      original_shown_(format_picture(value, picture)),
      decimal_(static_cast<size_t>(picture_.decimals), '0') {
  const std::string fixed = format_fixed(value, 64, picture_.decimals);
  // Text with asterisks is a value too wide for the fixed format; the parts then stay zero, but
  // the original still shows until an edit.
  if (fixed.find('*') != std::string::npos) return;
  negative_ = fixed.find('-') != std::string::npos;
  const size_t point = fixed.find('.');
  size_t k = 0;
  for (size_t i = 0; i < fixed.size(); ++i) {
    char c = fixed[i];
    if (c < '0' || c > '9') continue;
    if (point != std::string::npos && i > point) {
      decimal_[k++] = c;
    } else if (!(integer_.empty() && c == '0')) {
      integer_.push_back(c);
    }
  }
}

void NumberEdit::clear_if_fresh() {
  if (fresh_) {
    negative_ = false;
    integer_.clear();
    decimal_.assign(decimal_.size(), '0');
    in_decimals_ = false;
    decimal_pos_ = 0;
  }
  fresh_ = false;
  changed_ = true;
}

EditOutcome NumberEdit::type(char c) {
  const int decimals = picture_.decimals;
  if (c >= '0' && c <= '9') {
    clear_if_fresh();
    if (!in_decimals_) {
      // room() keeps one position for a minus sign: with 5 integer positions and negative_ set,
      // only 4 digits fit.
      if (static_cast<int>(integer_.size()) < room()) {
        if (!(integer_.empty() && c == '0')) integer_.push_back(c);
        if (decimals == 0 && static_cast<int>(integer_.size()) == room()) return EditOutcome::kFilled;
        return EditOutcome::kDone;
      }
      if (decimals == 0) return EditOutcome::kRefused;
      // A full integer part passes the digit on to the first decimal instead of refusing it.
      in_decimals_ = true;
      decimal_pos_ = 0;
    }
    decimal_[static_cast<size_t>(decimal_pos_)] = c;
    if (decimal_pos_ + 1 == decimals) return EditOutcome::kFilled;
    ++decimal_pos_;
    return EditOutcome::kDone;
  }
  if (c == ',' || c == '.') {
    if (decimals == 0) return EditOutcome::kRefused;
    const bool was_fresh = fresh_;
    clear_if_fresh();
    // A second point while already in the decimals leaves the cursor in place, unless this key
    // just cleared the field.
    if (!in_decimals_ || was_fresh) {
      in_decimals_ = true;
      decimal_pos_ = 0;
    }
    return EditOutcome::kDone;
  }
  if (c == '-') {
    clear_if_fresh();
    if (negative_)
      negative_ = false;
    else if (static_cast<int>(integer_.size()) < picture_.integer_digits)
      negative_ = true;
    return EditOutcome::kDone;
  }
  if (c == '+') {
    clear_if_fresh();
    negative_ = false;
    return EditOutcome::kDone;
  }
  return EditOutcome::kRefused;
}

void NumberEdit::left() {
  fresh_ = false;
  if (!in_decimals_) return;
  if (decimal_pos_ > 0)
    --decimal_pos_;
  else
    in_decimals_ = false;
}

void NumberEdit::right() {
  fresh_ = false;
  if (!in_decimals_) {
    if (picture_.decimals > 0) {
      in_decimals_ = true;
      decimal_pos_ = 0;
    }
  } else if (decimal_pos_ + 1 < picture_.decimals) {
    ++decimal_pos_;
  }
}

void NumberEdit::home() {
  fresh_ = false;
  in_decimals_ = false;
}

void NumberEdit::end() {
  fresh_ = false;
  if (picture_.decimals > 0) {
    in_decimals_ = true;
    decimal_pos_ = picture_.decimals - 1;
  }
}

void NumberEdit::del() {
  fresh_ = false;
  changed_ = true;
  if (in_decimals_) {
    decimal_.erase(static_cast<size_t>(decimal_pos_), 1);
    // The later decimals shift left and a 0 is padded on, keeping the length at picture_.decimals;
    // 125 with the cursor on the 2 becomes 150.
    decimal_.push_back('0');
  } else if (!integer_.empty()) {
    integer_.pop_back();
  } else {
    negative_ = false;
  }
}

void NumberEdit::backspace() {
  if (in_decimals_ && decimal_pos_ > 0) {
    --decimal_pos_;
    del();
  } else if (in_decimals_) {
    fresh_ = false;
    in_decimals_ = false;
  } else {
    del();
  }
}

std::string NumberEdit::shown() const {
  if (!changed_) return original_shown_;
  return picture_.lay_out(negative_, integer_, decimal_);
}

int NumberEdit::cursor_offset() const {
  return in_decimals_ ? picture_.decimal_offset(decimal_pos_) : picture_.units_offset();
}

double NumberEdit::value() const {
  if (!changed_) return original_;
  std::string text = integer_.empty() ? "0" : integer_;
  if (!decimal_.empty()) text += "." + decimal_;
  double v = text_to_number(text);
  // A minus over an all-zero value gives plain 0, not -0.
  return (negative_ && v != 0) ? -v : v;
}

}  // namespace platform
