#include "platform/forms/picture.h"

#include <cctype>

#include "platform/base/cp437.h"
#include "platform/base/format.h"

namespace platform {

PictureParts split_picture(std::string_view picture) {
  PictureParts parts;
  if (!picture.empty() && picture[0] == '@') {
    size_t end = picture.find(' ');
    std::string_view f = picture.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    for (char c : f) parts.functions.push_back(raise_case(c));
    parts.layout = end == std::string_view::npos ? std::string() : std::string(picture.substr(end + 1));
  } else {
    parts.layout = std::string(picture);
  }
  return parts;
}

namespace {

bool is_digit_position(char c) { return c == '9' || c == '#'; }

}  // namespace

NumericPicture NumericPicture::parse(std::string_view picture) {
  PictureParts parts = split_picture(picture);
  NumericPicture p;
  p.decimal_comma = parts.has('E');
  p.layout = parts.layout.empty() ? "##########.##" : parts.layout;
  bool after_point = false;
  for (char c : p.layout) {
    if (c == '.' && !after_point) {
      after_point = true;
    } else if (is_digit_position(c)) {
      (after_point ? p.decimals : p.integer_digits)++;
    }
  }
  return p;
}

std::string NumericPicture::overflow() const {
  std::string out(layout.size(), '*');
  if (!decimal_comma) {
    size_t point = layout.find('.');
    if (point != std::string::npos) out[point] = '.';
  }
  return out;
}

std::string NumericPicture::lay_out(bool negative, std::string_view integer,
                                    std::string_view decimal) const {
  // Leading zeros take no position; a value below 1 shows its 0 before the point.
  size_t first = integer.find_first_not_of('0');
  std::string_view digits = first == std::string_view::npos ? std::string_view("0") : integer.substr(first);
  if (static_cast<int>(digits.size()) + (negative ? 1 : 0) > integer_digits) {
    // A lone 0 gives way when the picture has no integer position at all.
    if (!(integer_digits == 0 && digits == "0" && !negative)) return overflow();
    digits = {};
  }

  const size_t point = layout.find('.');
  const size_t int_end = point == std::string::npos ? layout.size() : point;
  std::string out(layout.size(), ' ');
  const char separator = decimal_comma ? '.' : ',';

  // Integer part, right to left.
  size_t next = digits.size();  // digits still to place, taken from the right
  int first_digit_pos = -1;
  for (size_t i = int_end; i-- > 0;) {
    char c = layout[i];
    if (is_digit_position(c)) {
      if (next > 0) {
        out[i] = digits[--next];
        first_digit_pos = static_cast<int>(i);
      }
    } else if (c == ',') {
      out[i] = next > 0 ? separator : ' ';
    } else {
      out[i] = c;
    }
  }
  if (negative) {
    int sign_pos = (first_digit_pos < 0 ? static_cast<int>(int_end) : first_digit_pos) - 1;
    if (sign_pos < 0) return overflow();
    out[static_cast<size_t>(sign_pos)] = '-';
  }

  // The point and the decimals, left to right.
  if (point != std::string::npos) {
    out[point] = decimal_comma ? ',' : '.';
    size_t k = 0;
    for (size_t i = point + 1; i < layout.size(); ++i) {
      char c = layout[i];
      if (is_digit_position(c))
        out[i] = k < decimal.size() ? decimal[k++] : '0';
      else if (c == ',')
        out[i] = separator;
      else
        out[i] = c;
    }
  }
  return out;
}

int NumericPicture::units_offset() const {
  size_t point = layout.find('.');
  size_t end = point == std::string::npos ? layout.size() : point;
  for (size_t i = end; i-- > 0;)
    if (is_digit_position(layout[i])) return static_cast<int>(i);
  return static_cast<int>(end) - 1;
}

int NumericPicture::decimal_offset(int k) const {
  size_t point = layout.find('.');
  if (point == std::string::npos) return units_offset();
  int seen = 0;
  for (size_t i = point + 1; i < layout.size(); ++i) {
    if (is_digit_position(layout[i]) && seen++ == k) return static_cast<int>(i);
  }
  return static_cast<int>(layout.size()) - 1;
}

std::string format_picture(double value, std::string_view picture) {
  return format_picture(value, NumericPicture::parse(picture));
}

std::string format_picture(double value, const NumericPicture& p) {
  const int d = p.decimals;
  const std::string fixed = format_fixed(value, p.integer_digits + (d > 0 ? d + 1 : 0) + 1, d);
  if (fixed.find('*') != std::string::npos) return p.overflow();
  const bool negative = fixed.find('-') != std::string::npos;
  std::string integer, decimal;
  const size_t point = fixed.find('.');
  for (size_t i = 0; i < fixed.size(); ++i) {
    char c = fixed[i];
    if (c < '0' || c > '9') continue;
    (point != std::string::npos && i > point ? decimal : integer).push_back(c);
  }
  return p.lay_out(negative, integer, decimal);
}

namespace {

bool is_mask_char(char c) {
  switch (c) {
    case 'X': case '9': case '#': case '!': case 'A': case 'N':
      return true;
    default:
      return false;
  }
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<TextSlot> text_slots(std::string_view picture, size_t length) {
  const PictureParts parts = split_picture(picture);
  const bool upper = parts.has('!');
  std::vector<TextSlot> slots;
  if (parts.layout.empty()) {
    for (size_t i = 0; i < length; ++i) slots.push_back({upper ? '!' : 'X', false, static_cast<int>(i)});
    return slots;
  }
  const bool not_stored = parts.has('R');
  int index = 0;
  for (char c : parts.layout) {
    if (is_mask_char(c)) {
      slots.push_back({upper && c == 'X' ? '!' : c, false, index++});
    } else {
      slots.push_back({c, true, not_stored ? -1 : index++});
    }
  }
  return slots;
}

std::optional<char> admit_char(char mask, char typed) {
  const unsigned char u = static_cast<unsigned char>(typed);
  if (u < 32 || u == 127) return std::nullopt;
  switch (mask) {
    case '9':
      return is_digit(typed) ? std::optional<char>(typed) : std::nullopt;
    case '#':
      return (is_digit(typed) || typed == ' ' || typed == '.' || typed == '+' || typed == '-')
                 ? std::optional<char>(typed) : std::nullopt;
    case '!':
      return raise_case(typed);
    case 'A':
      return is_letter(typed) ? std::optional<char>(typed) : std::nullopt;
    case 'N':
      return (is_letter(typed) || is_digit(typed)) ? std::optional<char>(typed) : std::nullopt;
    default:
      return typed;
  }
}

std::string format_picture(std::string_view text, std::string_view picture) {
  const std::vector<TextSlot> slots = text_slots(picture, text.size());
  std::string out;
  for (const TextSlot& s : slots) {
    if (s.literal) {
      out.push_back(s.mask);
      continue;
    }
    char c = s.index < static_cast<int>(text.size()) ? text[static_cast<size_t>(s.index)] : ' ';
    out.push_back(s.mask == '!' ? raise_case(c) : c);
  }
  return out;
}

}  // namespace platform
