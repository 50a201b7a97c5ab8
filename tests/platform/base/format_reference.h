// The fixed-width number rule as it was first written: digits taken from the C library's
// exact "%.*e" text (up to 770 decimals) and rounded digit by digit. Slow and plainly
// correct; the tests hold platform::format_fixed to give exactly its texts.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace format_reference {

// The first 17 significant decimal digits of a finite positive value, exact (not
// rounded), with the power of ten of the first digit.
struct LeadingDigits {
  int digit[17];
  int exponent;  // value = d0.d1d2... x 10^exponent
};

// Reads the digits of a "%.*e" text into d; gives how many were read.
inline int read_digits(const char* text, LeadingDigits& d, int* more, int more_count) {
  int n = 0, extra = 0;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (n < 17)
      d.digit[n++] = *p - '0';
    else if (extra < more_count)
      more[extra++] = *p - '0';
  }
  d.exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
  return n;
}

inline LeadingDigits leading_digits(double positive) {
  LeadingDigits d{};
  // 25 digits, rounded at the 25th: the first 17 are the exact ones unless the rounding
  // carried into them, which leaves digits 18 to 25 all 0.
  char quick[48];
  std::snprintf(quick, sizeof quick, "%.24e", positive);
  int more[8] = {};
  read_digits(quick, d, more, 8);
  bool all_zero = true;
  for (int x : more) all_zero = all_zero && x == 0;
  if (!all_zero) return d;
  // 770 decimals reach the exact binary expansion of any double.
  static constexpr int kExact = 770;
  char exact[kExact + 16];
  std::snprintf(exact, sizeof exact, "%.*e", kExact, positive);
  read_digits(exact, d, nullptr, 0);
  return d;
}

// Adds one unit at the last position of a digit string (most significant first); returns
// whether the carry ran out at the front.
inline bool increment(std::vector<int>& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (++digits[i] < 10) return false;
    digits[i] = 0;
  }
  return true;
}

inline std::string format_fixed(double value, int width, int decimals) {
  if (width <= 0) return {};
  const int d = decimals < 0 ? 0 : decimals;
  const std::string stars(static_cast<size_t>(width), '*');
  if (!std::isfinite(value)) return stars;

  const bool negative = std::signbit(value);
  // shown[k] is the digit at place 10^(top - k), places top down to -d.
  int top = 0;
  std::vector<int> shown;
  bool round_up = false;

  const double magnitude = std::fabs(value);
  if (magnitude == 0) {
    shown.assign(static_cast<size_t>(d) + 1, 0);
  } else {
    const LeadingDigits t = leading_digits(magnitude);
    // The value to 16 significant digits, half away from zero.
    std::vector<int> s(t.digit, t.digit + 16);
    int exponent = t.exponent;
    if (t.digit[16] >= 5 && increment(s)) {
      s.insert(s.begin(), 1);
      s.pop_back();
      ++exponent;
    }
    top = exponent > 0 ? exponent : 0;
    // Significant digit i stands at place exponent - i.
    auto digit_at = [&](int place) {
      int i = exponent - place;
      return (i >= 0 && i < 16) ? s[static_cast<size_t>(i)] : 0;
    };
    for (int place = top; place >= -d; --place) shown.push_back(digit_at(place));

    // The first dropped digit decides; a 4 followed by 9s up to the 16th digit and a 17th
    // of 2 or more is a value a hair below a half and counts as one.
    const int first_dropped = exponent + d + 1;  // index of the digit at place -d - 1
    if (first_dropped >= 0 && first_dropped < 16) {
      if (digit_at(-d - 1) >= 5) {
        round_up = true;
      } else if (exponent == t.exponent && t.digit[first_dropped] == 4 && t.digit[16] >= 2) {
        bool nines = true;
        for (int i = first_dropped + 1; i < 16; ++i) nines = nines && t.digit[i] == 9;
        bool shows_nonzero = false;
        for (int x : shown) shows_nonzero = shows_nonzero || x != 0;
        round_up = nines && shows_nonzero;
      }
    }
  }
  if (round_up && increment(shown)) shown.insert(shown.begin(), 1);

  const size_t int_len = shown.size() - static_cast<size_t>(d);
  std::string int_part;
  for (size_t i = 0; i < int_len; ++i) {
    if (int_part.empty() && shown[i] == 0 && i + 1 < int_len) continue;
    int_part.push_back(static_cast<char>('0' + shown[i]));
  }
  std::string dec_part;
  for (size_t i = int_len; i < shown.size(); ++i)
    dec_part.push_back(static_cast<char>('0' + shown[i]));

  bool nonzero = false;
  for (int x : shown) nonzero = nonzero || x != 0;
  const bool sign = negative && nonzero;

  const int positions = d > 0 ? width - d - 1 : width;
  if (positions < 0) return stars;
  std::string lead = (sign ? "-" : "") + int_part;
  if (static_cast<int>(lead.size()) > positions) {
    // A lone 0 before the point gives way when there is no room for it.
    if (d > 0 && int_part == "0" && static_cast<int>(lead.size()) - 1 <= positions)
      lead.pop_back();
    else
      return stars;
  }
  std::string out(static_cast<size_t>(positions) - lead.size(), ' ');
  out += lead;
  if (d > 0) out += "." + dec_part;
  return out;
}

}  // namespace format_reference
