/*
 * Checks the example proposal table shipped with the sources. It must match, byte for byte, what
 * the sample tool writes into a fresh folder. It must also cover the cases the menus meet: four
 * overhead rates, three budgets, at least eight categories, one deleted row, and many priced and
 * unpriced rows. An item appended last must sit at the end of the file yet within its budget in
 * index order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/table/table.h"
#include "tests/support/table_fixture.h"

namespace {

using testing_support::read_file;

TEST(SampleProposalTable, ShippedTableIsWhatTheGeneratorWrites) {
  testing_support::TempFolder dir;
  int status = -1;
  testing_support::run_command(std::string(TARNEVIO_SAMPLE_TOOL) + " " + dir.path().string() + " >/dev/null",
                               &status);
  ASSERT_EQ(status, 0);
  const std::string shipped = read_file(std::string(TARNEVIO_SOURCE_DIR) + "/examples/DA00126.DBF");
  EXPECT_EQ(read_file(dir.file("DA00126.DBF")), shipped)
      << "run build/tarnevio_sample examples to bring the shipped table up to date";
}

TEST(SampleProposalTable, OffersEveryCaseTheMenusMeet) {
  testing_support::TempFolder dir;
  const std::string path = dir.file("DA00126.DBF");
  // Works on a copy, so reading the table and building the index leave the shipped file untouched.
  testing_support::write_file(
      path, read_file(std::string(TARNEVIO_SOURCE_DIR) + "/examples/DA00126.DBF"));
  auto t = platform::Table::open_exclusive(path, true);
  ASSERT_TRUE(t);
  std::vector<double> rates;  // distinct old rates in row order
  std::set<std::string> budgets, categories;
  int deleted = 0, priced = 0, unpriced = 0;
  for (std::uint32_t n = 1; n <= t->row_count(); ++n) {
    t->go_to(n);
    if (t->deleted()) {
      ++deleted;
      continue;
    }
    // Keeps each BDI the first time it is seen, so the expected list also fixes the rates' order
    // of appearance.
    if (std::find(rates.begin(), rates.end(), t->number("BDI")) == rates.end())
      rates.push_back(t->number("BDI"));
    budgets.insert(t->text("ORCAMENTO"));
    categories.insert(t->text("COMPOSICAO").substr(0, 2));
    (t->number("VALOR") > 0 ? priced : unpriced)++;
  }
  EXPECT_EQ(rates, (std::vector<double>{25, 15, 20, 30}));
  EXPECT_EQ(budgets.size(), 3u);
  EXPECT_GE(categories.size(), 8u);
  EXPECT_EQ(deleted, 1);
  EXPECT_GT(priced, 5);
  EXPECT_GT(unpriced, 5);
  // The item appended last stands at the end of the file and in its budget's place in
  // index order.
  t->build_index(dir.file("indice"), "orcamento+nordem+composicao");
  // The key "01    0015" is budget "01    " plus item 0015. It is found on the last row, and the
  // next row in index order already belongs to budget "02    ".
  t->seek("01    0015", false);
  EXPECT_TRUE(t->found());
  EXPECT_EQ(t->row_number(), t->row_count());
  t->skip();
  EXPECT_EQ(t->text("ORCAMENTO"), "02    ");
}

}  // namespace
