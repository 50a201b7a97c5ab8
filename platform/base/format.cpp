#include "platform/base/format.h"

#include <algorithm>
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

// --- the quick path ---

using format_detail::kExactPow10;
using format_detail::quick_units;

int digits_right(std::uint64_t v, int at_least, char* end) {
  // Two digits at a time from a table of the hundred pairs.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* p = end;
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    *--p = kPairs[pair + 1];
    *--p = kPairs[pair];
  }
  if (v >= 10) {
    *--p = kPairs[v * 2 + 1];
    *--p = kPairs[v * 2];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  while (end - p < at_least) *--p = '0';
  return static_cast<int>(end - p);
}

// Writes the text of a magnitude of `units` units of the last decimal into out[0, width),
// width being positions + decimals + 1 (positions alone without decimals):
// the sign when `negative` and units is not 0, the integer part (at least its 0) right-aligned
// in the positions, the point and the decimals. False, writing nothing, when sign and
// integer digits need more than the positions (the exact steps then give the asterisks, or
// the text whose lone 0 gives way).
bool write_units(std::uint64_t units, bool negative, int decimals, long long positions, char* out) {
  const bool sign = negative && units != 0;
  char digits[24];  // units, right-aligned, with at least decimals + 1 digits
  const int n = digits_right(units, decimals + 1, digits + sizeof digits);
  const char* first = digits + sizeof digits - n;
  const int int_digits = n - decimals;
  const int lead = int_digits + (sign ? 1 : 0);
  if (lead > positions) return false;
  // Blanks, sign and integer part fill the positions; the point and decimals the rest.
  const auto blanks = static_cast<std::size_t>(positions - lead);
  std::memset(out, ' ', blanks);
  char* p = out + blanks;
  if (sign) *p++ = '-';
  std::memcpy(p, first, static_cast<std::size_t>(int_digits));
  p += int_digits;
  if (decimals > 0) {
    *p++ = '.';
    std::memcpy(p, first + int_digits, static_cast<std::size_t>(decimals));
  }
  return true;
}

// --- the exact steps ---

// A finite value's magnitude to 16 significant digits, d0.d1...d15 x 10^exponent, rounded
// half away from zero from its first 17 digits, cut, which the rounding at the last decimal
// looks at again. Zero has every digit 0 and the exponent 0.
struct Significant {
  std::uint8_t digits[16] = {};
  int exponent = 0;
  std::uint8_t cut[17] = {};  // the first 17 significant digits, cut
  int cut_exponent = 0;       // one below `exponent` when the rounding made a new first digit
};

Significant significant_digits(double magnitude) {
  Significant s;
  if (magnitude == 0) return s;
  const LeadingDigits t = leading_digits(magnitude);
  split_digits(t.digits, s.cut);
  std::memcpy(s.digits, s.cut, sizeof s.digits);
  s.exponent = s.cut_exponent = t.exponent;
  if (s.cut[16] >= 5) {
    int i = 16;
    while (i > 0 && ++s.digits[i - 1] == 10) s.digits[--i] = 0;
    if (i == 0) {  // 9999999999999999 became 10000000000000000
      s.digits[0] = 1;
      ++s.exponent;
    }
  }
  return s;
}

// The digits of the text before and after its rounding, one per place from the integer
// part's first (the units at least) down to the last decimal, with a spare place in front
// for a carry that runs out at the front.
class ShownDigits {
 public:
  // Significant digit i stands at place exponent - i; places it does not reach are 0.
  ShownDigits(const Significant& s, int decimals) {
    const int top = s.exponent > 0 ? s.exponent : 0;
    size_ = static_cast<std::size_t>(top) + 1 + static_cast<std::size_t>(decimals);
    if (size_ + 1 > sizeof small_) {
      large_.resize(size_ + 1);
      first_ = large_.data() + 1;
    }
    for (std::size_t k = 0; k < size_; ++k) {
      const long long i = static_cast<long long>(s.exponent) - (top - static_cast<long long>(k));
      first_[k] = (i >= 0 && i < 16) ? s.digits[i] : 0;
    }
  }
  ShownDigits(const ShownDigits&) = delete;
  ShownDigits& operator=(const ShownDigits&) = delete;

  const std::uint8_t* begin() const { return first_; }
  const std::uint8_t* end() const { return first_ + size_; }
  std::size_t size() const { return size_; }
  std::uint8_t operator[](std::size_t k) const { return first_[k]; }
  bool any_nonzero() const {
    return std::any_of(begin(), end(), [](std::uint8_t d) { return d != 0; });
  }

  // Adds one unit at the last place; a carry out of the first place takes the spare one.
  void add_one_at_last() {
    std::size_t i = size_;
    while (i > 0 && ++first_[i - 1] == 10) first_[--i] = 0;
    if (i == 0) {
      --first_;
      first_[0] = 1;
      ++size_;
    }
  }

 private:
  std::uint8_t small_[64];
  std::vector<std::uint8_t> large_;
  std::uint8_t* first_ = small_ + 1;
  std::size_t size_ = 0;
};

// Whether the text rounds up at its last decimal: the first dropped significant digit (at
// place -decimals - 1) is 5 or more; or it is a 4 followed by 9s up to the 16th digit with a
// 17th of 2 or more (a value a hair below a half, which counts as one) while the text
// already shows a nonzero digit.
bool rounds_up(const Significant& s, int decimals, const ShownDigits& shown) {
  const long long first_dropped = static_cast<long long>(s.exponent) + decimals + 1;
  if (first_dropped < 0 || first_dropped >= 16) return false;
  const auto f = static_cast<int>(first_dropped);
  if (s.digits[f] >= 5) return true;
  if (s.exponent != s.cut_exponent || s.cut[f] != 4 || s.cut[16] < 2) return false;
  for (int i = f + 1; i < 16; ++i)
    if (s.cut[i] != 9) return false;
  return shown.any_nonzero();
}

// Writes the rounded digits as the text, into out[0, width): the integer part without its
// leading zeros (at least one digit) right-aligned in the positions after its sign (a minus
// when `negative` and a digit is not 0), then the point and the decimals. When sign and
// integer part need more than the positions, a lone 0 before the point gives way if that
// makes room; otherwise the text is asterisks.
void write_digits(const ShownDigits& shown, bool negative, int width, int decimals,
                  long long positions, char* out) {
  const std::size_t n = shown.size();
  const std::size_t int_len = n - static_cast<std::size_t>(decimals);
  std::size_t first = 0;
  while (first + 1 < int_len && shown[first] == 0) ++first;
  const bool sign = negative && shown.any_nonzero();

  std::size_t int_digits = int_len - first;
  std::size_t lead = int_digits + (sign ? 1 : 0);
  if (lead > static_cast<std::size_t>(positions)) {
    if (decimals > 0 && int_digits == 1 && shown[first] == 0 &&
        lead - 1 <= static_cast<std::size_t>(positions)) {
      int_digits = 0;
      --lead;
    } else {
      std::memset(out, '*', static_cast<std::size_t>(width));
      return;
    }
  }
  std::memset(out, ' ', static_cast<std::size_t>(width));
  char* p = out + (static_cast<std::size_t>(positions) - lead);
  if (sign) *p++ = '-';
  for (std::size_t k = int_len - int_digits; k < int_len; ++k)
    *p++ = static_cast<char>('0' + shown[k]);
  if (decimals > 0) {
    *p++ = '.';
    for (std::size_t k = int_len; k < n; ++k) *p++ = static_cast<char>('0' + shown[k]);
  }
}

// The rule for a value whose shape is valid (width > 0, positions >= 0), into out[0, width).
void format_valid(double value, int width, int decimals, long long positions, char* out) {
  if (!std::isfinite(value)) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  std::uint64_t units = 0;
  if (quick_units(magnitude, decimals, units) &&
      write_units(units, negative, decimals, positions, out))
    return;

  const Significant s = significant_digits(magnitude);
  // A first digit above the integer positions never fits, whatever the rounding.
  if (s.exponent > 0 && s.exponent + 1 > positions) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  ShownDigits shown(s, decimals);
  if (rounds_up(s, decimals, shown)) shown.add_one_at_last();
  write_digits(shown, negative, width, decimals, positions, out);
}

// Positions for the integer part and its sign; negative when the shape has no room for them.
long long integer_positions(int width, int decimals) {
  return decimals > 0 ? static_cast<long long>(width) - decimals - 1 : width;
}

}  // namespace

void format_fixed_to(double value, int width, int decimals, char* out) {
  if (width <= 0) return;
  const int d = decimals < 0 ? 0 : decimals;
  const long long positions = integer_positions(width, d);
  if (positions < 0) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  format_valid(value, width, d, positions, out);
}

std::string format_fixed(double value, int width, int decimals) {
  if (width <= 0) return {};
  std::string out(static_cast<std::size_t>(width), ' ');
  format_fixed_to(value, width, decimals, out.data());
  return out;
}

int write_digits_right(std::uint64_t v, int at_least, char* end) {
  return digits_right(v, at_least, end);
}

double format_detail::fixed_value_by_text(double value, int width, int decimals) {
  return text_to_number(format_fixed(value, width, decimals));
}

namespace {

// The first byte of [p, end) that is not a blank (end when all are): eight bytes at a time
// while eight are left.
const char* skip_blanks(const char* p, const char* end) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    word ^= 0x2020202020202020ull;  // blanks become 0
    if (word != 0) return p + __builtin_ctzll(word) / 8;
  }
#endif
  while (p < end && *p == ' ') ++p;
  return p;
}

}  // namespace

double text_to_number(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  p = skip_blanks(p, end);
  bool minus = false;
  if (p < end && (*p == '+' || *p == '-')) minus = *p++ == '-';
  // The number is the run of digits with at most one point from here, read in place: the
  // digits before the point, then those after it. Up to 15 digits (every numeric column) it
  // is their whole number divided by 10^decimals, one division of two exact doubles: the
  // nearest double to the text, as an exact reading gives it.
  const char* const start = p;
  std::uint64_t whole = 0;
  unsigned digit;
  while (p < end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
    whole = whole * 10 + digit;
    ++p;
  }
  std::size_t count = static_cast<std::size_t>(p - start);  // digits read
  std::size_t decimals = 0;
  if (p < end && *p == '.') {
    const char* const first_decimal = ++p;
    while (p < end && (digit = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9) {
      whole = whole * 10 + digit;
      ++p;
    }
    decimals = static_cast<std::size_t>(p - first_decimal);
    count += decimals;
  }
  if (count == 0) return 0;
  double v = 0;
  if (count <= 15) {
    if (whole == 0) return 0.0;
    // Below 10^15: the signed conversion, a single instruction, gives the same double.
    v = static_cast<double>(static_cast<std::int64_t>(whole)) / kExactPow10[decimals];
  } else {
    // from_chars, not strtod: the reading must not follow the locale's decimal mark.
    std::from_chars(start, p, v, std::chars_format::fixed);
    if (v == 0) return 0.0;
  }
  return minus ? -v : v;
}

}  // namespace platform
