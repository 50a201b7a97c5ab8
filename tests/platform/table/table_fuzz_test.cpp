// Damaged and truncated table and index files: opening refuses them with a TableError or
// reads them without fault; nothing else may happen (run under the sanitizers in CI).
#include <gtest/gtest.h>

#include <random>

#include "platform/run/error_dialog.h"
#include "platform/table/table.h"
#include "tests/support/table_fixture.h"

namespace platform {
namespace {

using testing_support::make_proposal;
using testing_support::proposal_row;
using testing_support::ProposalRow;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

std::vector<ProposalRow> sample_rows(int n) {
  std::vector<ProposalRow> rows;
  for (int i = 0; i < n; ++i)
    rows.push_back(
        proposal_row(std::to_string(i % 4), std::to_string(i), std::to_string((i * 37) % 11))
            .unidade("UN")
            .quantidade(i * 1.5)
            .valor(i * 0.25)
            .bdi(25)
            .bdin(20)
            .percentual(5)
            .deleted(i % 7 == 3));
  return rows;
}

// Damages a copy: a truncation, a few random bytes where the structure is, or anywhere.
std::string damage(const std::string& good, std::mt19937& rng, size_t structure_bytes) {
  std::string s = good;
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  switch (pick(4)) {
    case 0:
      s.resize(pick(s.size()));
      break;
    case 1:
    case 2:
      for (size_t i = 0, n = 1 + pick(6); i < n; ++i)
        s[pick(std::min(structure_bytes, s.size()))] = static_cast<char>(pick(256));
      break;
    default:
      for (size_t i = 0, n = 1 + pick(16); i < n; ++i)
        s[pick(s.size())] = static_cast<char>(pick(256));
  }
  return s;
}

// Reads everything the table offers, in row order and, with an index, in index order.
void read_all(Table& t) {
  for (t.go_top(); !t.eof(); t.skip())
    for (const Column& c : t.columns()) (void)t.number(c.name), (void)t.text(c.name);
  t.skip(-3);
  t.go_to(t.row_count() / 2);
  if (t.order() != 0) {
    (void)t.seek("1", true);
    (void)t.seek("", false);
    t.skip(-1);
  }
}

TEST(TableFuzz, DamagedTablesAreRefusedOrReadSafely) {
  TempFolder dir;
  make_proposal(dir.file("GOOD.DBF"), sample_rows(30));
  const std::string good = read_file(dir.file("GOOD.DBF"));
  std::mt19937 rng(20260315);
  int refused = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string path = dir.file("F.DBF");
    write_file(path, damage(good, rng, 400));
    try {
      auto t = Table::open_exclusive(path, i % 2 == 0);
      ASSERT_TRUE(t);
      read_all(*t);
    } catch (const TableError&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 100);
}

TEST(TableFuzz, DamagedIndexesAreRefusedOrReadSafely) {
  TempFolder dir;
  make_proposal(dir.file("GOOD.DBF"), sample_rows(400));
  {
    auto t = Table::open_exclusive(dir.file("GOOD.DBF"));
    t->build_index(dir.file("good"), "orcamento+nordem+composicao");
  }
  const std::string good = read_file(dir.file("good.ntx"));
  ASSERT_GT(good.size(), 4096u);  // a tree of more than one level
  auto t = Table::open_exclusive(dir.file("GOOD.DBF"), true);
  std::mt19937 rng(7);
  int refused = 0;
  for (int i = 0; i < 1500; ++i) {
    write_file(dir.file("f.ntx"), damage(good, rng, good.size()));
    try {
      t->open_index(dir.file("f.ntx"));
      read_all(*t);
    } catch (const TableError&) {
      ++refused;
    }
    t->close_indexes();
  }
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace platform
