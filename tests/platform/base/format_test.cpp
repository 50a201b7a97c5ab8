#include "platform/base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform {
namespace {

std::string right18(const std::string& s) { return std::string(18 - s.size(), ' ') + s; }

// The money rule's inner step: x - 0.00499 formatted in 18 characters with 2 decimals,
// then read back.
TEST(FormatFixed, MoneyRuleExamples) {
  struct Case { double x; const char* text; double back; };
  const Case cases[] = {
      {10.559, "10.55", 10.55},
      {10.5599, "10.55", 10.55},
      {10.55999, "10.56", 10.56},
      {10.55, "10.55", 10.55},
      {12.345, "12.34", 12.34},
      {0.29 * 3, "0.87", 0.87},
      {1.11 * 90.09 / 100, "1.00", 1},
      {43.19 * 22.5 / 100, "9.71", 9.71},
      {0.004, "0.00", 0},
      {0, "0.00", 0},
      {0.00999, "0.01", 0.01},
      {-10.55, "-10.55", -10.55},
      {-10.550001, "-10.55", -10.55},
      {-10.551, "-10.56", -10.56},
      {-0.001, "-0.01", -0.01},
      {1e15 - 0.1, "999999999999999.90", 1e15 - 0.1},
      {1e15, "******************", 0},
      {-(1e14 - 1), "-99999999999999.00", -(1e14 - 1)},
      {-1e14, "******************", 0},
      {12.34 * 3.5, "43.19", 43.19},  // an item total of the entry screen
  };
  for (const auto& c : cases) {
    const std::string text = format_fixed(c.x - 0.00499, 18, 2);
    EXPECT_EQ(text, right18(c.text)) << c.x;
    const double back = text_to_number(text);
    EXPECT_EQ(back, c.back) << c.x;
    EXPECT_FALSE(back == 0 && std::signbit(back)) << "negative zero for " << c.x;
  }
}

TEST(FormatFixed, RoundingSignAndLayout) {
  struct Case { double v; int w; int d; const char* text; };
  const Case cases[] = {
      {2.675, 6, 2, "  2.68"},    // held a hair below: the tail counts as a half
      {1.005, 6, 2, "  1.01"},
      {-2.675, 6, 2, " -2.68"},
      {0.0049999999999999, 5, 2, " 0.00"},  // shows no nonzero digit: no tail rule
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {0.5, 1, 0, "1"},
      {-0.004, 6, 2, "  0.00"},   // all shown digits 0: no sign
      {-0.005, 6, 2, " -0.01"},
      {-0.0, 4, 1, " 0.0"},
      {1234.5, 10, 2, "   1234.50"},
      {12345678, 8, 0, "12345678"},
      {123456789, 8, 0, "********"},
      {-1234567, 8, 0, "-1234567"},
      {-12345678, 8, 0, "********"},
      {99.996, 5, 2, "*****"},    // rounding carries past the width
      {99.996, 6, 2, "100.00"},
      {12.5, 6, 0, "    13"},
      {1.0 / 3, 20, 18, "0.333333333333333300"},  // past the 16th digit: zeros
      {123456789012345678.0, 20, 0, "  123456789012345700"},
      {0.5, 3, 2, ".50"},         // no room for the 0 before the point
      {0.5, 2, 2, "**"},
      {7, 0, 2, ""},
      {INFINITY, 4, 1, "****"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_fixed(c.v, c.w, c.d), c.text) << c.v << " " << c.w << "," << c.d;
}

TEST(TextToNumber, ReadsBlanksSignDigitsAndOnePoint) {
  struct Case { const char* text; double v; };
  const Case cases[] = {
      {"   12.34", 12.34}, {"-0.01", -0.01}, {"+7", 7}, {"12.3.4", 12.3},
      {"  42abc", 42},    {".5", 0.5},      {"5.", 5},  {"**********", 0},
      {"", 0},            {"   ", 0},       {"-", 0},   {"-.", 0},
      {"1 2", 1},         {"-0.00", 0},     {"00012", 12}, {"x12", 0},
  };
  for (const auto& c : cases) {
    double v = text_to_number(c.text);
    EXPECT_EQ(v, c.v) << '"' << c.text << '"';
    EXPECT_FALSE(v == 0 && std::signbit(v)) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace platform
