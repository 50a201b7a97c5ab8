#include "platform/forms/picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// Whether the template has the plain shape of NumericPicture::grouped.
bool grouped_shape(std::string_view layout, std::size_t point) {
  std::size_t run = 0;  // digit positions since the last separator, read from the point
  for (std::size_t i = point; i-- > 0;) {
    const char c = layout[i];
    if (is_digit_position(c)) {
      if (++run > 3) return false;
    } else if (c == ',' && run == 3) {
      run = 0;
    } else {
      return false;
    }
  }
  if (run == 0) return false;
  for (std::size_t j = point + 1; j < layout.size(); ++j)
    if (!is_digit_position(layout[j])) return false;
  return true;
}

// The three digits of each number below 1000, in four bytes each (the last unused).
struct Triples {
  char text[1000][4];
  constexpr Triples() : text{} {
    for (int v = 0; v < 1000; ++v) {
      text[v][0] = static_cast<char>('0' + v / 100);
      text[v][1] = static_cast<char>('0' + v / 10 % 10);
      text[v][2] = static_cast<char>('0' + v % 10);
    }
  }
};
constexpr Triples kTriples;

// Blanks in out[0, count): eight (or four) at a time, the last ones overlapping.
void blank(char* out, std::size_t count) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  if (count < 8) {
    if (count < 4) {
      if (count == 0) return;
      out[0] = out[count / 2] = out[count - 1] = ' ';  // one to three of them
    } else {
      std::memcpy(out, &kBlanks, 4);
      std::memcpy(out + count - 4, &kBlanks, 4);
    }
    return;
  }
  for (std::size_t i = 0; i + 8 < count; i += 8) std::memcpy(out + i, &kBlanks, 8);
  std::memcpy(out + count - 8, &kBlanks, 8);
}

// The number of `units` cents (below 10^15) under a grouped picture of 2 decimals, into
// out[0, width()), straight from the number, a group of three digits at a time: what
// lay_out_to gives for its digits. False, writing nothing, when digits and sign do not
// fit the integer positions.
bool lay_out_cents(const NumericPicture& p, std::uint64_t units, bool negative, char* out) {
  std::uint64_t whole = units / 100;
  const auto cents = static_cast<unsigned>(units % 100);
  const int room = p.integer_digits - (negative ? 1 : 0);
  // The whole part (below 10^13) converts exactly.
  if (room < 1 || (room < 15 && static_cast<double>(whole) >= format_detail::kExactPow10[room]))
    return false;
  // The picture in locals: `out` may alias any byte, so members would be read again after
  // every write.
  const std::size_t point = p.point;
  const bool comma = p.decimal_comma;
  blank(out, point);
  out[point] = comma ? ',' : '.';
  out[point + 1] = static_cast<char>('0' + cents / 10);
  out[point + 2] = static_cast<char>('0' + cents % 10);
  char* q = out + point;
  const char separator = comma ? '.' : ',';
  while (whole >= 1000) {
    const auto group = static_cast<unsigned>(whole % 1000);
    whole /= 1000;
    q -= 3;
    std::memcpy(q, kTriples.text[group], 3);
    *--q = separator;
  }
  const auto top = static_cast<unsigned>(whole);
  const char* const digits = kTriples.text[top];
  if (top >= 100) {
    q -= 3;
    std::memcpy(q, digits, 3);
  } else if (top >= 10) {
    q -= 2;
    std::memcpy(q, digits + 1, 2);
  } else {
    *--q = digits[2];
  }
  if (negative) q[-1] = '-';
  return true;
}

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
  p.point = std::min(p.layout.find('.'), p.layout.size());
  for (size_t i = 0; i < p.point; ++i) {
    const char c = p.layout[i];
    p.blank_integer.push_back(is_digit_position(c) || c == ',' ? ' ' : c);
  }
  p.grouped = grouped_shape(p.layout, p.point);
  return p;
}

std::string NumericPicture::overflow() const {
  std::string out(layout.size(), ' ');
  overflow_to(out.data());
  return out;
}

void NumericPicture::overflow_to(char* out) const {
  std::memset(out, '*', layout.size());
  if (!decimal_comma && point < layout.size()) out[point] = '.';
}

std::string NumericPicture::lay_out(bool negative, std::string_view integer,
                                    std::string_view decimal) const {
  std::string out(layout.size(), ' ');
  lay_out_to(negative, integer, decimal, out.data());
  return out;
}

void NumericPicture::lay_out_to(bool negative, std::string_view integer, std::string_view decimal,
                                char* out) const {
  // The template in locals: `out` may alias any byte, so members would be read again on
  // every write.
  const char* const lay = layout.data();
  const size_t size = layout.size();
  const bool comma = decimal_comma;
  // Leading zeros take no position; a value below 1 shows its 0 before the point.
  size_t first = 0;
  while (first < integer.size() && integer[first] == '0') ++first;
  std::string_view digits = first == integer.size() ? std::string_view("0") : integer.substr(first);
  if (static_cast<int>(digits.size()) + (negative ? 1 : 0) > integer_digits) {
    // A lone 0 gives way when the picture has no integer position at all.
    if (!(integer_digits == 0 && digits == "0" && !negative)) return overflow_to(out);
    digits = {};
  }

  const size_t int_end = point;  // the point's offset, or the template's end without one
  const char separator = comma ? '.' : ',';

  // Integer part: blank, then the digits placed from the right with the separators between
  // them.
  std::memcpy(out, blank_integer.data(), int_end);
  const char* const digit_text = digits.data();
  size_t next = digits.size();  // digits still to place, taken from the right
  int first_digit_pos = -1;
  size_t i = int_end;
  while (next > 0 && i > 0) {
    const char c = lay[--i];
    if (is_digit_position(c)) {
      out[i] = digit_text[--next];
      first_digit_pos = static_cast<int>(i);
    } else if (c == ',') {
      out[i] = separator;
    }
  }
  if (negative) {
    int sign_pos = (first_digit_pos < 0 ? static_cast<int>(int_end) : first_digit_pos) - 1;
    if (sign_pos < 0) return overflow_to(out);
    out[static_cast<size_t>(sign_pos)] = '-';
  }

  // The point and the decimals, left to right.
  if (int_end < size) {
    out[int_end] = comma ? ',' : '.';
    const char* const decimal_text = decimal.data();
    const size_t decimal_count = decimal.size();
    size_t k = 0;
    for (size_t j = int_end + 1; j < size; ++j) {
      const char c = lay[j];
      if (is_digit_position(c))
        out[j] = k < decimal_count ? decimal_text[k++] : '0';
      else if (c == ',')
        out[j] = separator;
      else
        out[j] = c;
    }
  }
}

int NumericPicture::units_offset() const {
  const size_t end = point;
  for (size_t i = end; i-- > 0;)
    if (is_digit_position(layout[i])) return static_cast<int>(i);
  return static_cast<int>(end) - 1;
}

int NumericPicture::decimal_offset(int k) const {
  if (point >= layout.size()) return units_offset();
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
  std::string out(static_cast<size_t>(p.width()), ' ');
  format_picture_to(value, p, out.data());
  return out;
}

namespace {

// format_picture_to for any picture and value: the value under the fixed-width rule with one
// position more than the digit positions for the sign, then its digits laid out in the
// template. Out of line, so that the quick case keeps a small frame.
[[gnu::noinline]] void format_picture_general(double value, const NumericPicture& p, char* out) {
  const int d = p.decimals;
  const auto width = static_cast<size_t>(p.integer_digits + (d > 0 ? d + 1 : 0) + 1);
  // Mostly the rule's digits come straight from its quick path, without its text.
  std::uint64_t units = 0;
  if (d <= 22 && quick_fixed_units(value, d, units)) {
    char digits[24];  // units, right-aligned, with at least d + 1 digits
    const int n = write_digits_right(units, d + 1, digits + sizeof digits);
    const char* first = digits + sizeof digits - n;
    const bool negative = std::signbit(value) && units != 0;
    const int int_digits = n - d;
    const int lead = int_digits + (negative ? 1 : 0);
    if (lead <= p.integer_digits + 1) {
      p.lay_out_to(negative, {first, static_cast<size_t>(int_digits)},
                   {first + int_digits, static_cast<size_t>(d)}, out);
      return;
    }
  }
  char small[3 * 64];
  std::string large;
  char* fixed = small;
  if (width > 64) {
    large.resize(3 * width);
    fixed = large.data();
  }
  format_fixed_to(value, static_cast<int>(width), d, fixed);
  // One pass over the text: its sign, the digits before the point and those after it.
  char* const integer = fixed + width;
  char* const decimal = integer + width;
  size_t int_len = 0, dec_len = 0;
  bool negative = false, after_point = false;
  for (size_t i = 0; i < width; ++i) {
    const char c = fixed[i];
    if (c >= '0' && c <= '9') {
      if (after_point)
        decimal[dec_len++] = c;
      else
        integer[int_len++] = c;
    } else if (c == '.') {
      after_point = true;
    } else if (c == '-') {
      negative = true;
    } else if (c == '*') {
      return p.overflow_to(out);
    }
  }
  p.lay_out_to(negative, {integer, int_len}, {decimal, dec_len}, out);
}

}  // namespace

void format_picture_to(double value, const NumericPicture& p, char* out) {
  // Mostly an amount of cents under a plain picture: placed straight from the rule's units.
  std::uint64_t units = 0;
  if (p.decimals == 2 && p.grouped && quick_fixed_units(value, 2, units) &&
      lay_out_cents(p, units, std::signbit(value) && units != 0, out))
    return;
  format_picture_general(value, p, out);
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
