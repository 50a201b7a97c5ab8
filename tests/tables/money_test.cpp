/*
 * Tests TRUNCAR, which cuts amounts to cents, and item_totals, which gives an item's amount before
 * and after its overhead percentage, either from plain numbers or from a proposal row.
 */
#include "tables/money.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/table/table.h"
#include "tests/support/table_fixture.h"

namespace tables {
namespace {

// TRUNCAR is not a plain cut. 10.559 gives 10.55, but 10.55999 and 0.00999 reach the next cent, so
// a value just below a cent counts as that cent. Positive values from 1e15 and negative ones from
// -1e14 give 0, while e15 - 0.1 and -(1e14 - 1) are kept.
TEST(TablesMoney, TruncarCutsAmountsToCents) {
  struct Case {
    double x;
    double result;
  };
  const double e14 = 1e14, e15 = 1e15;
  const Case cases[] = {
      {10.559, 10.55},
      {10.5599, 10.55},
      {10.55999, 10.56},
      {10.55, 10.55},
      {12.345, 12.34},
      {0.29 * 3, 0.87},
      {1.11 * 90.09 / 100, 1},
      {43.19 * 22.5 / 100, 9.71},
      {0.004, 0},
      {0, 0},
      {0.00999, 0.01},
      {-10.55, -10.55},
      {-10.550001, -10.55},
      {-10.551, -10.56},
      {-0.001, -0.01},
      {e15 - 0.1, e15 - 0.1},
      {e15, 0},
      {-(e14 - 1), -(e14 - 1)},
      {-e14, 0},
      {-0.000001, 0},
  };
  for (const Case& c : cases) {
    const double r = TRUNCAR(c.x, 18, 2);
    EXPECT_EQ(r, c.result) << c.x;
    // Small negatives such as -0.000001 must come back as plain zero, not negative zero.
    EXPECT_FALSE(std::signbit(r) && r == 0) << "negative zero for " << c.x;
  }
}

// For the first case, 12.34 × 3.5 = 43.19 and 43.19 × 22.5 / 100 = 9.71775, which is cut to 9.71;
// the total is 52.90. An amount of 1e15 gives zero everywhere.
TEST(TablesMoney, ItemTotals) {
  struct Case {
    double valor, quantidade, bdin;
    double without, overhead, with;
  };
  const Case cases[] = {
      {12.34, 3.5, 22.5, 43.19, 9.71, 52.90},
      {10.00, 1.50, 25.00, 15.00, 3.75, 18.75},
      {0.29, 3, 0, 0.87, 0, 0.87},
      {1e15, 1, 25, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ItemTotals t = item_totals(c.valor, c.quantidade, c.bdin);
    EXPECT_EQ(t.without_overhead, c.without) << c.valor;
    EXPECT_EQ(t.overhead, c.overhead) << c.valor;
    // The total is a sum of two cut doubles, so it is compared with a tolerance.
    EXPECT_DOUBLE_EQ(t.with_overhead, c.with) << c.valor;
  }

  testing_support::TempFolder dir;
  testing_support::make_proposal(dir.file("D.DBF"), {testing_support::proposal_row("1", "1", "1")
                                                         .unidade("UN")
                                                         .quantidade(3.5)
                                                         .valor(12.34)
                                                         .bdi(25)
                                                         .bdin(22.5)});
  // The row sets BDI 25 and BDIN 22.5. An overhead of 9.71 shows that the row form reads BDIN.
  auto row = platform::Table::open_exclusive(dir.file("D.DBF"));
  const ItemTotals t = item_totals(*row);
  EXPECT_EQ(t.without_overhead, 43.19);
  EXPECT_EQ(t.overhead, 9.71);
}

}  // namespace
}  // namespace tables
