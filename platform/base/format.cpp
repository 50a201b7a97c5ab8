#include "platform/base/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t k1e16 = 10000000000000000ull;
constexpr std::uint64_t k1e17 = 100000000000000000ull;

// 10^k for k from 0 to 38.
struct Powers {
  u128 p[39];
  constexpr Powers() : p{} {
    p[0] = 1;
    for (int k = 1; k < 39; ++k) p[k] = p[k - 1] * 10;
  }
};
constexpr Powers kPow10;

// The first 17 significant decimal digits of a finite positive value, exact (cut, not
// rounded): digits is d0 d1 ... d16 as a number from 10^16 to 10^17 - 1, and the value is
// d0.d1d2... x 10^exponent.
struct LeadingDigits {
  std::uint64_t digits;
  int exponent;
};

// The digits by integer arithmetic on the value's binary form, for normal values from about
// 10^-6 to 2^128 (every amount, rate and total the system handles). False outside.
bool leading_digits_fast(double positive, LeadingDigits& out) {
  std::uint64_t bits;
  std::memcpy(&bits, &positive, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // subnormal
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = biased - 1075;  // value = m x 2^e
  const int b = biased - 1023;  // 2^b <= value < 2^(b+1)
  // A first guess of the power of ten of the first digit, corrected below.
  int guess = static_cast<int>(std::floor(b * 0.30102999566398120));
  while (true) {
    // q = floor(value x 10^k), which has 17 digits when the guess is right.
    const int k = 16 - guess;
    u128 q;
    if (k >= 0) {
      if (k > 22) return false;
      const u128 scaled = static_cast<u128>(m) * kPow10.p[k];
      q = e >= 0 ? scaled << e : scaled >> -e;
    } else {
      if (e > 74 || -k > 38) return false;
      q = (static_cast<u128>(m) << e) / kPow10.p[-k];
    }
    if (q < k1e16) {
      --guess;
      continue;
    }
    int exponent = guess;
    while (q >= k1e17) {
      q /= 10;
      ++exponent;
    }
    out.digits = static_cast<std::uint64_t>(q);
    out.exponent = exponent;
    return true;
  }
}

// The same digits from the C library's exact "%.*e" text: slow, for the rest.
LeadingDigits leading_digits_printed(double positive) {
  auto read = [](const char* text, int count, std::uint64_t& digits, bool& rest_zero) {
    int n = 0;
    digits = 0;
    rest_zero = true;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
      if (*p < '0' || *p > '9') continue;
      if (n < 17)
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
      else if (n < count)
        rest_zero = rest_zero && *p == '0';
      ++n;
    }
    return *p == 'e' ? std::atoi(p + 1) : 0;
  };
  LeadingDigits d{};
  bool rest_zero = true;
  // 25 digits, rounded at the 25th: the first 17 are the exact ones unless the rounding
  // carried into them, which leaves digits 18 to 25 all 0.
  char quick[48];
  std::snprintf(quick, sizeof quick, "%.24e", positive);
  d.exponent = read(quick, 25, d.digits, rest_zero);
  if (!rest_zero) return d;
  // 770 decimals reach the exact binary expansion of any double.
  static constexpr int kExact = 770;
  char exact[kExact + 16];
  std::snprintf(exact, sizeof exact, "%.*e", kExact, positive);
  d.exponent = read(exact, 17, d.digits, rest_zero);
  return d;
}

LeadingDigits leading_digits(double positive) {
  LeadingDigits d;
  if (leading_digits_fast(positive, d)) return d;
  return leading_digits_printed(positive);
}

// Writes the 17 decimal digits of v (below 10^17, most significant first) as values 0 to 9,
// in two halves of 32 bits.
void split_digits(std::uint64_t v, std::uint8_t* out) {
  auto half = [](std::uint32_t h, std::uint8_t* to, int n) {
    for (int i = n; i-- > 0;) {
      to[i] = static_cast<std::uint8_t>(h % 10);
      h /= 10;
    }
  };
  half(static_cast<std::uint32_t>(v / 100000000), out, 9);
  half(static_cast<std::uint32_t>(v % 100000000), out + 9, 8);
}

}  // namespace

std::string format_fixed(double value, int width, int decimals) {
  if (width <= 0) return {};
  const int d = decimals < 0 ? 0 : decimals;
  // Positions for the integer part and its sign.
  const long long positions = d > 0 ? static_cast<long long>(width) - d - 1 : width;
  if (!std::isfinite(value) || positions < 0) return std::string(static_cast<size_t>(width), '*');

  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);

  // The digits shown, at places top down to -d; one spare position in front takes the
  // carry of the rounding.
  int top = 0;
  int exponent = 0;
  std::uint8_t sig[16] = {};  // the value to 16 significant digits, half away from zero
  LeadingDigits t{};
  std::uint8_t cut[17] = {};  // the first 17 significant digits, cut
  if (magnitude != 0) {
    t = leading_digits(magnitude);
    split_digits(t.digits, cut);
    std::memcpy(sig, cut, sizeof sig);
    exponent = t.exponent;
    if (cut[16] >= 5) {
      int i = 16;
      while (i > 0 && ++sig[i - 1] == 10) sig[--i] = 0;
      if (i == 0) {  // 9999999999999999 became 10000000000000000
        sig[0] = 1;
        ++exponent;
      }
    }
    top = exponent > 0 ? exponent : 0;
    // A first digit above the integer positions never fits, whatever the rounding.
    if (exponent > 0 && exponent + 1 > positions)
      return std::string(static_cast<size_t>(width), '*');
  }
  const auto count = static_cast<std::size_t>(top) + 1 + static_cast<std::size_t>(d);
  std::uint8_t small[64];
  std::vector<std::uint8_t> large;
  std::uint8_t* shown = small + 1;
  if (count + 1 > sizeof small) {
    large.resize(count + 1);
    shown = large.data() + 1;
  }
  // Significant digit i stands at place exponent - i.
  auto digit_at = [&](long long place) -> std::uint8_t {
    const long long i = exponent - place;
    return (magnitude != 0 && i >= 0 && i < 16) ? sig[i] : 0;
  };
  for (std::size_t k = 0; k < count; ++k) shown[k] = digit_at(top - static_cast<long long>(k));

  bool round_up = false;
  const long long first_dropped = static_cast<long long>(exponent) + d + 1;  // place -d - 1
  if (magnitude != 0 && first_dropped >= 0 && first_dropped < 16) {
    const auto f = static_cast<int>(first_dropped);
    if (sig[f] >= 5) {
      round_up = true;
    } else if (exponent == t.exponent && cut[f] == 4 && cut[16] >= 2) {
      // A 4 followed by 9s up to the 16th digit and a 17th of 2 or more is a value a hair
      // below a half and counts as one, when the text already shows a nonzero digit.
      bool nines = true;
      for (int i = f + 1; i < 16; ++i) nines = nines && cut[i] == 9;
      bool shows_nonzero = false;
      for (std::size_t k = 0; k < count; ++k) shows_nonzero = shows_nonzero || shown[k] != 0;
      round_up = nines && shows_nonzero;
    }
  }
  std::size_t n = count;
  if (round_up) {
    std::size_t i = n;
    while (i > 0 && ++shown[i - 1] == 10) shown[--i] = 0;
    if (i == 0) {  // the carry ran out at the front
      --shown;
      shown[0] = 1;
      ++n;
    }
  }

  const std::size_t int_len = n - static_cast<std::size_t>(d);
  std::size_t first = 0;  // the integer part without its leading zeros, at least one digit
  while (first + 1 < int_len && shown[first] == 0) ++first;
  bool nonzero = false;
  for (std::size_t k = 0; k < n; ++k) nonzero = nonzero || shown[k] != 0;
  const bool sign = negative && nonzero;

  std::size_t int_digits = int_len - first;
  std::size_t lead = int_digits + (sign ? 1 : 0);
  if (lead > static_cast<std::size_t>(positions)) {
    // A lone 0 before the point gives way when there is no room for it.
    if (d > 0 && int_digits == 1 && shown[first] == 0 &&
        lead - 1 <= static_cast<std::size_t>(positions)) {
      int_digits = 0;
      --lead;
    } else {
      return std::string(static_cast<size_t>(width), '*');
    }
  }
  std::string out(static_cast<size_t>(width), ' ');
  char* p = out.data() + (static_cast<std::size_t>(positions) - lead);
  if (sign) *p++ = '-';
  for (std::size_t k = int_len - int_digits; k < int_len; ++k)
    *p++ = static_cast<char>('0' + shown[k]);
  if (d > 0) {
    *p++ = '.';
    for (std::size_t k = int_len; k < n; ++k) *p++ = static_cast<char>('0' + shown[k]);
  }
  return out;
}

double text_to_number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool minus = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
  // The number is the run of digits with at most one point from here, read in place.
  const size_t start = i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // from_chars, not strtod: the reading must not follow the locale's decimal mark.
  double v = 0;
  std::from_chars(text.data() + start, text.data() + i, v, std::chars_format::fixed);
  if (v == 0) return 0.0;
  return minus ? -v : v;
}

}  // namespace platform
