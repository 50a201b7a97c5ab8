/*
 * Checks that LineNumbers formats each number by its picture and keeps every returned text
 * readable until clear(), and that add throws std::length_error once its room is full.
 */
#include "reports/listing_pictures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace reports {
namespace {

TEST(LineNumbers, EachNumberKeepsItsTextUntilClearedAndAFullRoomThrows) {
  LineNumbers numbers;
  const std::string_view quantity = numbers.add(1234.5, quantity_picture());
  const std::string_view rate = numbers.add(-22.5, rate_picture());
  const std::string_view total = numbers.add(1234567.891, printed_amount_picture());
  EXPECT_EQ(quantity, "     1.234,50");
  EXPECT_EQ(rate, "-22,50");
  EXPECT_EQ(total, "          1.234.567,89");
  numbers.clear();
  std::vector<std::string_view> texts;
  // The room holds eleven numbers of the widest picture (22 positions), not twelve.
  for (int i = 0; i < 11; ++i)
    texts.push_back(numbers.add(static_cast<double>(i), printed_amount_picture()));
  // Checked only after all eleven adds, so each earlier view must still hold its text while later
  // numbers are added.
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(texts[static_cast<size_t>(i)],
              platform::format_picture(static_cast<double>(i), printed_amount_picture()));
  // A twelfth 22-position number does not fit, so add throws.
  EXPECT_THROW(numbers.add(1, printed_amount_picture()), std::length_error);
}

}  // namespace
}  // namespace reports
