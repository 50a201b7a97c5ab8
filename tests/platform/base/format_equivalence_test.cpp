// format_fixed against the first, slow form of the rule (format_reference.h): the same
// text for every value of a large table, at every width and number of decimals in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/base/format.h"
#include "tests/platform/base/format_reference.h"

namespace platform {
namespace {

double from_bits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double parse(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// A value with the decimals whose rounding it tests (-1: any).
struct Case {
  double value;
  int decimals;
};

// Each value with its neighbours one and two units of the last binary place away.
void add_with_neighbours(std::vector<Case>& out, double v, int d) {
  out.push_back({v, d});
  double up = v, down = v;
  for (int i = 0; i < 2; ++i) {
    up = std::nextafter(up, INFINITY);
    down = std::nextafter(down, -INFINITY);
    out.push_back({up, d});
    out.push_back({down, d});
  }
}

// Values exactly at a rounding boundary of 0 to 4 decimals (a 5 just past the last decimal
// shown), with one unit of the 16th and of the 17th significant digit either side, and the
// values held a hair below a half (a dropped 4, 9s to the 16th digit, any 17th digit).
std::vector<Case> boundary_values(std::mt19937_64& rng) {
  std::vector<Case> out;
  const char* integer_parts[] = {
      "0",   "1",    "2",     "9",       "10",        "99",          "123",
      "999", "4096", "99999", "1234567", "999999999", "12345678901", "99999999999999"};
  for (int d = 0; d <= 4; ++d) {
    for (const char* ip : integer_parts) {
      for (int trial = 0; trial < 12; ++trial) {
        std::string decimals;
        for (int i = 0; i < d; ++i) decimals.push_back(static_cast<char>('0' + rng() % 10));
        if (trial == 0) decimals.assign(static_cast<size_t>(d), '9');
        if (trial == 1) decimals.assign(static_cast<size_t>(d), '0');
        const std::string at = std::string(ip) + "." + decimals + "5";
        const double v = parse(at);
        add_with_neighbours(out, v, d);
        if (v != 0) {
          const int e = static_cast<int>(std::floor(std::log10(v)));
          for (int place : {15, 16}) {
            const double unit = std::pow(10.0, e - place);
            out.push_back({v + unit, d});
            out.push_back({v - unit, d});
          }
        }
        // 4 then 9s up to the 16th significant digit, then every 17th digit.
        const std::string digits = (std::string(ip) == "0" ? "" : ip) + decimals + "4";
        const size_t significant =
            digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
        if (significant <= 16) {
          const std::string tail =
              std::string(ip) + "." + decimals + "4" + std::string(16 - significant, '9');
          for (char last = '0'; last <= '9'; ++last)
            add_with_neighbours(out, parse(tail + last), d);
        }
      }
    }
  }
  // Every boundary of the first thousand units of each number of decimals.
  for (int d = 0; d <= 4; ++d)
    for (int j = 0; j < 1000; ++j)
      add_with_neighbours(out, (2.0 * j + 1) / (2 * std::pow(10.0, d)), d);
  // The classic ones and the money rule's shifted amounts.
  for (double v : {2.675, 1.005, 0.125, 0.375, 2.5, 22.5, 25.0, 0.045, 1.0 / 3, 2.0 / 3})
    for (int d = 0; d <= 4; ++d) add_with_neighbours(out, v, d);
  for (int cents = 0; cents < 3000; ++cents) {
    out.push_back({cents / 100.0, 2});
    out.push_back({cents / 100.0 - 0.00499, 2});
    out.push_back({cents * 0.01 * 1.2345, 2});
  }
  return out;
}

// Random doubles of every magnitude: random bit patterns (subnormals included), random
// mantissas at every binary exponent, and values spread evenly over the decimal exponents.
std::vector<Case> random_values(std::mt19937_64& rng) {
  std::vector<Case> out;
  for (int i = 0; i < 3000; ++i) {
    const double v = from_bits(rng());
    if (std::isfinite(v)) out.push_back({v, -1});
  }
  std::uniform_real_distribution<double> unit(0.5, 1.0);
  for (int e = -1074; e <= 1024; e += 1)
    for (int i = 0; i < 2; ++i) out.push_back({std::ldexp(unit(rng), e), -1});
  std::uniform_real_distribution<double> decade(-12.0, 22.0);
  for (int i = 0; i < 6000; ++i) out.push_back({std::pow(10.0, decade(rng)), -1});
  return out;
}

struct Shape {
  int width;
  int decimals;
};

TEST(FormatFixedEquivalence, SameTextAsTheFirstFormOfTheRule) {
  std::mt19937_64 rng(20261215);
  std::vector<Case> cases = boundary_values(rng);
  const std::vector<Case> random = random_values(rng);
  cases.insert(cases.end(), random.begin(), random.end());

  // Widths and decimals of the columns, pictures and listings, and the edges of the layout
  // (no room for the point, for the 0 before it, for the sign).
  const int widths[] = {1, 2, 3, 4, 5, 6, 8, 12, 14, 18, 20};
  std::vector<Shape> shapes;
  for (int d = 0; d <= 4; ++d)
    for (int w : widths) shapes.push_back({w, d});
  shapes.insert(shapes.end(), {{20, 18}, {30, 25}, {40, 10}, {3, 5}, {0, 2}, {-1, 2}, {6, -1}});

  long compared = 0, differing = 0;
  auto check = [&](double v, const Shape& s) {
    const std::string fast = format_fixed(v, s.width, s.decimals);
    const std::string slow = format_reference::format_fixed(v, s.width, s.decimals);
    ++compared;
    if (fast != slow && ++differing <= 20)
      ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << ") width " << s.width
                    << ", " << s.decimals << " decimals: \"" << fast << "\", expected \"" << slow
                    << "\"";
  };
  // Each value and its negative at every width with the decimals it tests, and at a few
  // shapes chosen at random.
  for (const Case& c : cases) {
    for (double v : {c.value, -c.value}) {
      if (c.decimals >= 0)
        for (int w : widths) check(v, {w, c.decimals});
      for (int k = 0; k < 3; ++k) check(v, shapes[rng() % shapes.size()]);
    }
  }
  // Zero, the ends of the range, infinities and NaN at every shape.
  for (double v : {0.0, -0.0, 1e15, 1e16, 1e17, 9.999999999999999e15, 1e22, 1e23, 1e-6, 1e-7,
                   std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                   std::numeric_limits<double>::denorm_min(), double{INFINITY}, -double{INFINITY},
                   std::nan("")})
    for (double sv : {v, -v})
      for (const Shape& s : shapes) check(sv, s);
  EXPECT_EQ(differing, 0) << "of " << compared << " texts";
}

}  // namespace
}  // namespace platform
