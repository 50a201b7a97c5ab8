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
#include "platform/forms/picture.h"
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

// Values as the listings and the money rule meet them: column amounts of 2 decimals, their
// products less the money rule's 0.00499, rates of a product, and sums of many amounts.
std::vector<double> money_values(std::mt19937_64& rng) {
  std::vector<double> out;
  double sum = 0;
  for (int i = 0; i < 6000; ++i) {
    const double price = static_cast<double>(rng() % 100000000) / 100;
    const double quantity = static_cast<double>(rng() % 10000000) / 100;
    const double rate = static_cast<double>(rng() % 10000) / 100;
    const double total = price * quantity;
    sum += total;
    for (double v : {price, quantity, rate, total, total - 0.00499, total * rate / 100 - 0.00499,
                     sum})
      out.push_back(v);
  }
  return out;
}

TEST(FormatFixedEquivalence, MoneyShapedValuesAndTheirReadingBack) {
  std::mt19937_64 rng(20261216);
  long differing = 0;
  for (double value : money_values(rng)) {
    for (double v : {value, -value}) {
      for (const Shape& s : {Shape{18, 2}, Shape{17, 2}, Shape{14, 2}, Shape{6, 2}, Shape{10, 2},
                             Shape{3, 0}, Shape{4, 2}, Shape{3, 2}, Shape{1, 0}, Shape{20, 18}}) {
        const std::string slow = format_reference::format_fixed(v, s.width, s.decimals);
        const std::string fast = format_fixed(v, s.width, s.decimals);
        const double read_back = text_to_number(slow);
        const double quick = fixed_value(v, s.width, s.decimals);
        // The same double, and never a negative zero.
        const bool same_value = std::memcmp(&read_back, &quick, sizeof quick) == 0;
        if ((fast != slow || !same_value) && ++differing <= 20)
          ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << ") width "
                        << s.width << ", " << s.decimals << " decimals: \"" << fast << "\" "
                        << quick << ", expected \"" << slow << "\" " << read_back;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

// Reading a number gives the nearest double to its decimal text, as strtod does, for the
// texts of numeric columns and for longer ones.
TEST(TextToNumberEquivalence, NearestDoubleOfEveryColumnText) {
  std::mt19937_64 rng(20261217);
  long differing = 0;
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 22);
    std::string text;
    for (int k = 0; k < digits; ++k) text.push_back(static_cast<char>('0' + rng() % 10));
    if (rng() % 4 != 0) text.insert(rng() % (text.size() + 1), ".");
    if (rng() % 3 == 0) text.insert(0, "-");
    text.insert(0, std::string(rng() % 4, ' '));
    const double expected = parse(text) == 0 ? 0.0 : parse(text);
    const double read = text_to_number(text);
    if (std::memcmp(&expected, &read, sizeof read) != 0 && ++differing <= 20)
      ADD_FAILURE() << '"' << text << "\": " << read << ", expected " << expected;
  }
  EXPECT_EQ(differing, 0);
}

// The reading rule written out plainly: blanks, a sign, the run of digits with at most one
// point; that prefix read by strtod (no other character of it can mislead strtod), 0 with no
// digit, never a negative zero.
double reference_reading(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t from = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digit) return 0.0;
  const double v = parse(text.substr(from, i - from));
  return v == 0 ? 0.0 : v;
}

// Texts of numeric columns and their near misses: blanks by the word and in the bytes after
// the last whole word, signs, points, 15 and 16 digits, and what stops the reading.
TEST(TextToNumberEquivalence, ColumnShapesAndWhatStopsTheReading) {
  std::vector<std::string> texts = {
      "", " ", "        ", "                ", "       -", "        +", "-", "+", ".", "-.",
      "        .", "12.", "-12.", ".5", "-.5", "        .25", "0", "-0", "-0.00", "   -0.00",
      "+0.01", "0.00", "           0.00", "1.2.3", "12a", "12 34", "- 5", "-- 5", "+-5",
      "***", "**********.**", "1e5", "12.5  ", "   12.50   ", " 1,5", "\t12", "12\x80" "34",
      "999999999999999", "9999999999999.99", "-99999999999.99", ".999999999999999",
      "9999999999999999", "1234567890123456.5", "0.0000000000000001", "000000000000000012.5",
      "       99999.99", "        99999.99", "         99999.99", "-9007199254740993",
      "9007199254740993.0", "123456789012345678901234567890"};
  // Every count of leading blanks up to 20 before a few numbers, at widths from 1 to 24.
  for (const char* number : {"7", "-7", "22.50", "-1234.56", "999999999999.99", "+3.5", "."})
    for (int blanks = 0; blanks <= 20; ++blanks) texts.push_back(std::string(blanks, ' ') + number);
  long differing = 0;
  for (const std::string& text : texts) {
    const double expected = reference_reading(text);
    const double read = text_to_number(text);
    if (std::memcmp(&expected, &read, sizeof read) != 0 && ++differing <= 20)
      ADD_FAILURE() << '"' << text << "\": " << read << ", expected " << expected;
  }
  EXPECT_EQ(differing, 0);
}

// A number under a picture as its first form built it: the reference text of the rule with
// one position for the sign, its digits split at the point and laid out in the template.
std::string reference_picture(double value, const NumericPicture& p) {
  const int d = p.decimals;
  const std::string fixed =
      format_reference::format_fixed(value, p.integer_digits + (d > 0 ? d + 1 : 0) + 1, d);
  if (fixed.find('*') != std::string::npos) return p.overflow();
  const size_t point = fixed.find('.');
  std::string integer, decimal;
  for (size_t i = 0; i < fixed.size(); ++i) {
    if (fixed[i] < '0' || fixed[i] > '9') continue;
    (point != std::string::npos && i > point ? decimal : integer).push_back(fixed[i]);
  }
  return p.lay_out(fixed.find('-') != std::string::npos, integer, decimal);
}

TEST(FormatFixedEquivalence, NumbersUnderPicturesAsTheRuleLaysThemOut) {
  std::mt19937_64 rng(20261218);
  std::vector<double> values = money_values(rng);
  const std::vector<Case> boundaries = boundary_values(rng);
  for (size_t i = 0; i < boundaries.size(); i += 3) values.push_back(boundaries[i].value);
  for (double v : {0.0, 1e15, 1e-7, 999.995, 99.995, 9.995, 0.005, 1e300, double{INFINITY}})
    values.push_back(v);
  const NumericPicture pictures[] = {
      NumericPicture::parse("@E ###,###,###,###,###.##"), NumericPicture::parse("@E ##,###,###.##"),
      NumericPicture::parse("@E ###.##"), NumericPicture::parse("999.99"),
      NumericPicture::parse("@E 9,999"), NumericPicture::parse(".##"),
      NumericPicture::parse("#.####")};
  long differing = 0;
  for (double value : values) {
    for (double v : {value, -value}) {
      for (const NumericPicture& p : pictures) {
        const std::string expected = reference_picture(v, p);
        const std::string text = format_picture(v, p);
        if (text != expected && ++differing <= 20)
          ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << ") under \""
                        << p.layout << "\": \"" << text << "\", expected \"" << expected << "\"";
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

// Values at the edges of each picture's quick layout: zero and its negative, half cents and
// their neighbours, every group boundary, the widest values that fit with and without a
// sign and the first that give asterisks, values of more than 15 digits; under the listings'
// pictures, other plain ones, and ones with literals or irregular groups that keep the
// template walk.
TEST(FormatFixedEquivalence, PicturesAtTheEdgesOfTheirLayout) {
  std::vector<Case> cases;
  for (double v : {0.0, 0.004, 0.005, 0.0049999, 0.015, 0.025, 0.125, 0.995, 1.0, 9.995,
                   99.995, 999.995, 2.675, 1.005, 22.5, 1e15, 1e15 - 1, 9.999999999999999e14,
                   1e16, 123456789012345678.0, 1e22, 1e300, 5e-324})
    add_with_neighbours(cases, v, 2);
  for (int k = 0; k <= 18; ++k) {
    const double p = std::pow(10.0, k);
    // Around each power of ten: the widest two-decimal value below it, the power, the half
    // cents either side.
    for (double v : {p, p - 0.01, p - 0.005, p + 0.005, p - 0.001, p - 1, 1.5 * p})
      add_with_neighbours(cases, v, 2);
  }
  const NumericPicture pictures[] = {
      NumericPicture::parse("@E ###,###,###,###,###.##"),
      NumericPicture::parse("@E ###,###,###,###.##"),
      NumericPicture::parse("@E ##,###,###.##"),
      NumericPicture::parse("@E ###.##"),
      NumericPicture::parse("999,999,999,999.99"),
      NumericPicture::parse("#.##"),
      NumericPicture::parse("@E #,###"),
      NumericPicture::parse("9,999,999.9"),
      NumericPicture::parse("###,###,###,###,###,###,###.##"),
      NumericPicture::parse("##.##"),
      NumericPicture::parse("@E 9,999.99"),
      NumericPicture::parse("99,999.99"),
      NumericPicture::parse("@E 999,999.99"),
      NumericPicture::parse("#,###,###.##"),
      NumericPicture::parse("##,##.##"),   // groups of two: the template walk
      NumericPicture::parse("R$ ###.##"),  // a literal: the template walk
      NumericPicture::parse(".##"),        // no integer position
  };
  long differing = 0;
  auto check = [&](double v) {
    for (const NumericPicture& p : pictures) {
      const std::string expected = reference_picture(v, p);
      // Written over other bytes, between two guards: every position written, none past.
      std::string room(static_cast<size_t>(p.width()) + 16, '@');
      format_picture_to(v, p, room.data() + 8);
      const std::string text = room.substr(8, static_cast<size_t>(p.width()));
      const bool guards = room.find_first_not_of('@', 8 + text.size()) == std::string::npos &&
                          room.substr(0, 8) == "@@@@@@@@";
      if ((text != expected || !guards) && ++differing <= 20)
        ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << ") under \""
                      << p.layout << "\": \"" << text << "\", expected \"" << expected << "\"";
    }
  };
  for (const Case& c : cases)
    for (double v : {c.value, -c.value}) check(v);
  for (double v : {-0.0, double{INFINITY}, -double{INFINITY}, std::nan("")}) check(v);
  EXPECT_EQ(differing, 0);
  // The quick layout is taken by the plain templates only.
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(pictures[i].grouped) << pictures[i].layout;
  EXPECT_FALSE(pictures[14].grouped || pictures[15].grouped || pictures[16].grouped);
}

}  // namespace
}  // namespace platform
