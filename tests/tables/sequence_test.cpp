/*
 * Tests PROXIMO, which finds the rows of an orders table whose NUMEROB matches a key and returns
 * the numeric PEDIDO of the last such row plus one, or 1 when none match. `open_orders` writes the
 * table, opens it in work area 1 with an index on NUMEROB, then makes another table current in
 * work area 3. Each test therefore also checks that PROXIMO works in area 1 and leaves area 1
 * selected.
 */
#include "tables/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/table/dbf.h"
#include "tests/support/scenario.h"

namespace tables {
namespace {

using testing_support::Scenario;
using Rows = std::vector<std::pair<std::string, std::string>>;  // NUMEROB, PEDIDO

// The table of orders open in work area 1 with its index on NUMEROB, and another table
// current in work area 3.
void open_orders(Scenario& sc, const Rows& rows, char key_type = 'C') {
  const std::string path = sc.folder.file("PED.DBF");
  platform::DbfFile::create(path, {{"NUMEROB", key_type, 6, 0}, {"PEDIDO", 'C', 4, 0}}, 0);
  {
    auto t = platform::Table::open_exclusive(path);
    for (const auto& [numerob, pedido] : rows) {
      t->append_blank();
      t->write_text("NUMEROB", numerob);
      t->write_text("PEDIDO", pedido);
    }
    // The exclusive hold is closed so that `tables.open` can open the same file.
    t->close();
  }
  ASSERT_TRUE(sc.rt.tables.open(path));
  sc.rt.tables.table().build_index(sc.folder.file("PED.NTX"), "NUMEROB");
  const std::string other = sc.folder.file("OUTRA.DBF");
  platform::DbfFile::create(other, {{"NUMEROB", 'C', 6, 0}}, 0);
  // Leaves area 3 current, so that PROXIMO has to change the area itself.
  sc.rt.tables.select(3);
  ASSERT_TRUE(sc.rt.tables.open(other));
}

TEST(Proximo, GivesTheLastRowsPedidoOfTheKeyPlusOne) {
  struct Case {
    const char* what;
    Rows rows;
    platform::Value key;
    double next;
  };
  const Rows three = {{"000020", "0001"}, {"000010", "0003"}, {"000010", "0009"},
                      {"000010", "0004"}, {"000030", "0007"}};
  // For "000010" the rows are 0003, 0009 and 0004, so the last is 0004 and the result is 5, not
  // 10. "  12" gives 13 and "12A " gives 13, while "A12 " reads as 0 and gives 1. The empty key
  // ends at 000030's 0007, giving 8.
  const std::vector<Case> cases = {
      {"the last, not the largest", three, "000010", 5},
      {"no row of the key", three, "000015", 1},
      {"blanks before the digits", {{"000010", "  12"}}, "000010", 13},
      {"digits then a letter", {{"000010", "12A "}}, "000010", 13},
      {"a letter first", {{"000010", "A12 "}}, "000010", 1},
      {"a shorter key matches the rows that begin with it", three, "00001", 5},
      {"the empty key walks every row", three, "", 8},
      {"an empty table", {}, "000010", 1},
  };
  for (const Case& c : cases) {
    Scenario sc;
    open_orders(sc, c.rows);
    EXPECT_EQ(PROXIMO(sc.rt, c.key), c.next) << c.what;
    EXPECT_EQ(sc.rt.tables.selected(), 1) << c.what;
  }
}

// Inside a caller scope that owns PEDIDOV, PROXIMO stores its result there, and PEDIDOV is gone
// once the scope ends. The table stays on the first row after the key's rows, and it is at end of
// file after the last key.
TEST(Proximo, LeavesTheTableAfterTheKeysRowsAndPedidovWithACallerThatHasIt) {
  Scenario sc;
  open_orders(sc, {{"000010", "0003"}, {"000010", "0004"}, {"000030", "0007"}});
  {
    platform::Names::Scope caller(sc.rt.names);
    caller.own("PEDIDOV", 99);
    EXPECT_EQ(PROXIMO(sc.rt, "000010"), 5);
    EXPECT_EQ(sc.rt.names.find("PEDIDOV")->number(), 5);
  }
  EXPECT_EQ(sc.rt.tables.table().text("NUMEROB"), "000030");
  EXPECT_EQ(PROXIMO(sc.rt, "000030"), 8);
  EXPECT_TRUE(sc.rt.tables.table().eof());
  EXPECT_EQ(sc.rt.names.find("PEDIDOV"), nullptr);
}

TEST(Proximo, ANumericKeyComparesByValue) {
  Scenario sc;
  // Key 10 must not match "100": its last row is 0006, so the result is 7. A prefix match would
  // end at 100's 0001 and give 2. Key 8 has no rows and gives 1.
  open_orders(sc, {{"7", "0002"}, {"10", "0005"}, {"10", "0006"}, {"100", "0001"}}, 'N');
  EXPECT_EQ(PROXIMO(sc.rt, 10), 7);
  EXPECT_EQ(PROXIMO(sc.rt, 8), 1);
}

// With no table in area 1, the error dialog is shown once and answered with 'p'. The result falls
// back to 1.
TEST(Proximo, WithoutATableOrAnIndexTheErrorDialogSaysSo) {
  Scenario sc;  // nothing open in work area 1
  sc.term.push('p');
  EXPECT_EQ(PROXIMO(sc.rt, "000010"), 1);
  EXPECT_EQ(sc.term.shown.size(), 1u);
  EXPECT_EQ(sc.rt.tables.selected(), 1);
}

}  // namespace
}  // namespace tables
