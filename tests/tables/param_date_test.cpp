/*
 * Tests TESTAPARAM, which compares a four-character date against the PARAM column of the first
 * visible row of PARAM.DBF. It opens that table in work area 9 on every call and leaves area 9
 * selected. The result is true when the date is not earlier than the reference. When the table is
 * missing or held, a message waits for a key and the result is false.
 */
#include "tables/param_date.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/table/dbf.h"
#include "tests/support/scenario.h"
#include "tests/support/table_fixture.h"

namespace tables {
namespace {

using testing_support::Scenario;

// "PARAM.DBF" in the current folder with one reference date per row (none: an empty table).
void make_param(const std::vector<std::string>& dates, bool with_data_column = false) {
  std::vector<platform::ColumnSpec> columns = {{"PARAM", 'C', 4, 0}};
  // The optional DATA column is filled with "0000", so a wrong read of DATA instead of the
  // argument would change the results.
  if (with_data_column) columns.push_back({"DATA", 'C', 4, 0});
  platform::DbfFile::create("PARAM.DBF", columns, 0);
  auto t = platform::Table::open_exclusive("PARAM.DBF");
  for (const std::string& d : dates) {
    t->append_blank();
    t->write_text("PARAM", d);
    if (with_data_column) t->write_text("DATA", "0000");
  }
  t->close();
}

// The last two characters are compared first, then the first two, both as texts. Thus "0599"
// passes against "0698" ("99" > "98"), "1297" fails, and "0100" fails against "1299" because "00"
// < "99". Extra characters after the fourth do not spoil a match.
TEST(TestaParam, ComparesTheDatesMajorPartFirstAsTexts) {
  struct Case {
    std::string reference;
    std::string date;
    bool result;
  };
  const std::vector<Case> cases = {
      {"0698", "0698", true},   {"0698", "0798", true},  {"0698", "0599", true},
      {"0698", "0598", false},  {"0698", "1297", false}, {"1299", "0100", false},
      {"0698", "069812", true},
  };
  for (const Case& c : cases) {
    Scenario sc;
    make_param({c.reference, "0101"}, true);  // only the first row counts; DATA is the argument
    EXPECT_EQ(TESTAPARAM(sc.rt, c.date), c.result) << c.date << " against " << c.reference;
    EXPECT_EQ(sc.rt.tables.selected(), 9);
    ASSERT_NE(sc.rt.tables.current(), nullptr);
  }
}

TEST(TestaParam, ReadsTheFirstRowShownAndReopensAtEveryCall) {
  Scenario sc;
  make_param({});
  // An empty table gives a blank PARAM, which any date passes.
  EXPECT_TRUE(TESTAPARAM(sc.rt, "0100"));  // an empty table reads a blank PARAM
  sc.rt.tables.close_all();
  make_param({"9999", "0698"});
  {
    auto t = platform::Table::open_exclusive("PARAM.DBF");
    // The deleted first row "9999" must be skipped; against it, "0798" would fail.
    t->set_deleted(true);  // the first row is deleted, so hidden
    t->close();
  }
  sc.rt.tables.set_hide_deleted(true);
  sc.rt.tables.select(9);
  ASSERT_TRUE(sc.rt.tables.open("PARAM.DBF"));
  // Leaving PARAM open at the bottom in area 9 checks that the next call does not read from that
  // position.
  sc.rt.tables.table().go_bottom();
  sc.rt.tables.select(1);
  EXPECT_TRUE(TESTAPARAM(sc.rt, "0798"));
  EXPECT_FALSE(TESTAPARAM(sc.rt, "0598"));
  // The table stands on row 2, the first row not hidden.
  EXPECT_EQ(sc.rt.tables.table().row_number(), 2u);
}

TEST(TestaParam, AMissingParamTableIsSaidAndGivesFalse) {
  Scenario sc;
  sc.term.push(platform::key::kEnter);
  EXPECT_FALSE(TESTAPARAM(sc.rt, "0698"));
  ASSERT_EQ(sc.term.shown.size(), 1u);
  EXPECT_EQ(sc.term.shown[0].text(23, 10, 30), "ARQUIVO PARAM NAO ENCONTRADO..");
  EXPECT_EQ(sc.screen().text(23, 10, 60), std::string(60, ' '));
  EXPECT_EQ(sc.rt.tables.selected(), 9);
  // Area 9 is left selected even though nothing could be opened there.
  EXPECT_EQ(sc.rt.tables.current(), nullptr);
}

TEST(TestaParam, FindsTheParamTableInAnyLetterCase) {
  Scenario sc;
  make_param({"0101"});
  // Only the name's case differs, and no message may appear.
  std::filesystem::rename("PARAM.DBF", "param.dbf");
  EXPECT_TRUE(TESTAPARAM(sc.rt, "0698"));
  EXPECT_TRUE(sc.term.shown.empty());
}

TEST(TestaParam, AParamTableHeldElsewhereIsSaidAndGivesFalse) {
  Scenario sc;
  make_param({"0101"});
  auto holder = platform::Table::open_exclusive("PARAM.DBF");
  sc.term.push(platform::key::kEnter);
  EXPECT_FALSE(TESTAPARAM(sc.rt, "0698"));
  ASSERT_EQ(sc.term.shown.size(), 1u);
  EXPECT_EQ(sc.term.shown[0].text(23, 10, 39), "ARQUIVO PARAM EM USO POR OUTRO PROCESSO");
  EXPECT_EQ(sc.rt.tables.selected(), 9);
}

}  // namespace
}  // namespace tables
