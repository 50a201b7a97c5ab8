// The item list of the price entry: the soft seek in "compi" and the list of at most 4000
// entries from the landing row onward in "indice" order, wrapping to the top.
#include "entry/item_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tables/indexes.h"
#include "tests/entry/entry_fixture.h"

namespace entry_testing {
namespace {

// Zero-pads to four digits: four(7) is "0007" and four(4010 / 100) is "0040".
std::string four(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", n);
  return buf;
}

// One case: the table's rows, the code searched for, and the row numbers the list must hold, in
// order.
struct ListCase {
  const char* name;
  std::vector<ProposalRow> rows;
  std::string code;
  std::vector<std::uint32_t> expected_rows;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// Rows "001"/0001.. with rows 3 and 7 deleted.
std::vector<ProposalRow> eight_visible_two_deleted() {
  std::vector<ProposalRow> rows;
  for (int i = 1; i <= 10; ++i)
    rows.push_back(item("001", four(i), "0101").deleted(i == 3 || i == 7));
  return rows;
}

// 100 rows whose item numbers put row 40 at position 61 in "indice" order: row i has item
// number (i + 20) mod 100 and composition "C" + i.
std::vector<ProposalRow> hundred_rotated() {
  std::vector<ProposalRow> rows;
  // Traced: row 40 gets item "0060" and row 80 gets "0000". In "indice" order item k sits at
  // position k + 1, so row 40 sits at position 61.
  for (int i = 1; i <= 100; ++i) rows.push_back(item("001", four((i + 20) % 100), "C" + four(i)));
  return rows;
}

std::vector<ProposalRow> around_0102() {
  return {item("002", "0001", "0101"), item("002", "0002", "0103"), item("001", "0003", "0103"),
          item("001", "0004", "0101"), item("001", "0005", "0105"), item("003", "0006", "0105")};
}

std::vector<std::uint32_t> range(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> v;
  for (std::uint32_t n = from; n <= to; ++n) v.push_back(n);
  return v;
}

class EntryItemList : public ::testing::TestWithParam<ListCase> {};

TEST_P(EntryItemList, StartsWhereTheSearchLandsAndWraps) {
  const ListCase& c = GetParam();
  EntryScenario s;
  s.make_table(c.rows);
  // Hidden deleted rows are what keep the seek off deleted rows in the DeletedRowsAreNotLandedOn
  // case.
  s.rt.tables.set_hide_deleted(true);
  ASSERT_TRUE(s.rt.tables.open(kTableName));
  platform::Table& t = s.rt.tables.table();
  // Both indexes are built before the list; afterwards "indice" must be the table's first and
  // controlling order.
  ASSERT_TRUE(tables::build_index(s.rt, tables::kCompi));
  ASSERT_TRUE(tables::build_index(s.rt, tables::kIndice));

  const entry::ItemList list = entry::build_item_list(s.rt, t, c.code);
  EXPECT_EQ(list.rows, c.expected_rows);
  ASSERT_EQ(list.lines.size(), list.rows.size());
  for (size_t i = 0; i < list.rows.size(); ++i) {
    const ProposalRow& r = c.rows[list.rows[i] - 1];
    // Each line is the composition padded to 13, a blank, the budget padded to 6, a blank and the
    // item number, e.g. "0101" + 9 blanks + " 001    0001".
    EXPECT_EQ(list.lines[i], (r.composicao + std::string(13 - r.composicao.size(), ' ')) + " " +
                                 (r.orcamento + std::string(6 - r.orcamento.size(), ' ')) + " " +
                                 r.nordem);
  }
  EXPECT_EQ(t.order(), 1u);
  EXPECT_EQ(t.index(1)->expression().text(), tables::kIndice.key);
  s.rt.tables.close_all();
}

// The count shows in the row-40-of-100 case: 100 - 40 = 60 entries. In "indice" order they are
// rows 40..79 (positions 61..100), then wrapping to rows 80..99 (positions 1..20), which is
// range(40, 99). In the 0102 case, code "0103" holds rows 2 and 3, and the lowest budget, 001, is
// row 3. That gives 6 - 3 = 3 entries, read in "indice" order.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryItemList,
    ::testing::Values(
        ListCase{"BlankCodeCountsDeletedRowsSoVisibleOnesRepeat",
                 eight_visible_two_deleted(),
                 std::string(13, ' '),
                 {1, 2, 4, 5, 6, 8, 9, 10, 1, 2}},
        ListCase{"CodeFoundAtRow40Of100GivesSixtyEntriesWrapping", hundred_rotated(),
                 "C0040        ", range(40, 99)},
        ListCase{"CodeBetweenTwoLandsOnTheNextCodesLowestBudget",
                 around_0102(),
                 "0102         ",
                 {3, 4, 5}},
        ListCase{"CodeBeyondEveryKeyGivesNothing", around_0102(), "9            ", {}},
        ListCase{"LandingOnTheLastRowNumberGivesNothing",
                 {item("001", "0001", "0101"), item("001", "0002", "0109")},
                 "0109         ",
                 {}},
        ListCase{"DeletedRowsAreNotLandedOn",
                 {item("001", "0001", "0101").deleted(), item("002", "0002", "0101"),
                  item("003", "0003", "0101"), item("001", "0004", "0102")},
                 "0101         ",
                 {2, 3}},
        ListCase{"NoVisibleRowGivesNothing",
                 {item("001", "0001", "0101").deleted(), item("002", "0002", "0101").deleted()},
                 std::string(13, ' '),
                 {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Budget four(i / 100) and item four(i % 100) both grow with i, so "indice" order is row order and
// the blank-code list is simply rows 1..4000.
TEST(EntryItemListSize, AtMost4000Entries) {
  EntryScenario s;
  std::vector<ProposalRow> rows;
  for (int i = 1; i <= 4010; ++i) rows.push_back(item(four(i / 100), four(i % 100), "0101"));
  s.make_table(rows);
  ASSERT_TRUE(s.rt.tables.open(kTableName));
  platform::Table& t = s.rt.tables.table();
  ASSERT_TRUE(tables::build_index(s.rt, tables::kCompi));
  ASSERT_TRUE(tables::build_index(s.rt, tables::kIndice));
  EXPECT_EQ(entry::build_item_list(s.rt, t, std::string(13, ' ')).rows, range(1, 4000));
  // Found at row 1: row count - 1 = 4009 entries, cut to 4000.
  EXPECT_EQ(entry::build_item_list(s.rt, t, "0101").rows.size(), 4000u);
  s.rt.tables.close_all();
}

}  // namespace
}  // namespace entry_testing
