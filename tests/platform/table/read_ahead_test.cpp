// Walks in an index order over a table whose rows are stored in another order (shuffled, or
// mostly in that order): the rows read ahead must be the rows asked for, in step with
// writes, appends and deletions, and a file cut short or damaged under the walk is a
// TableError. Then batches read ahead straight from the table file: runs of rows, rows
// scattered densely and sparsely, rows asked for twice, and a file cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/run/error_dialog.h"
#include "platform/table/table.h"
#include "tests/support/table_fixture.h"

namespace platform {
namespace {

using testing_support::read_file;
using testing_support::TempFolder;

// Wide rows, so that the table is several times bigger than what is read ahead at once.
const std::vector<ColumnSpec> kColumns{
    {"CHAVE", 'C', 8, 0}, {"LINHA", 'C', 6, 0}, {"VALOR", 'N', 8, 0}, {"TEXTO", 'C', 1000, 0}};
constexpr std::uint32_t kRows = 10000;

struct Row {
  std::string key, text;
  long valor = 0;
  bool deleted = false;
};

std::string text_for(std::uint32_t n, const std::string& tag) {
  std::string t = tag + std::to_string(n) + "-";
  while (t.size() < 1000) t += t;
  return t.substr(0, 1000);
}

std::string stored(const ColumnSpec& c, const std::string& value) {
  std::string s = value;
  s.resize(static_cast<std::size_t>(c.width), ' ');
  return s;
}

std::string row_bytes(std::uint32_t n, const Row& r) {
  char valor[16];
  std::snprintf(valor, sizeof valor, "%8ld", r.valor);
  return std::string(r.deleted ? "*" : " ") + stored(kColumns[0], r.key) +
         stored(kColumns[1], std::to_string(n)) + valor + r.text;
}

// How the rows lie in the file against the index order: shuffled, or stored in key order
// but for every 40th row, whose keys are shuffled among them (rows added later), so that
// the walk meets long runs of rows next to each other in the file between scattered ones.
enum class Layout { kShuffled, kMostlyInOrder };
constexpr Layout kLayouts[] = {Layout::kShuffled, Layout::kMostlyInOrder};

// A table of kRows rows whose keys are the row numbers laid out as `layout` says, and its
// model.
std::vector<Row> make_shuffled(const std::string& path, Layout layout = Layout::kShuffled) {
  std::vector<std::uint32_t> keys(kRows);
  for (std::uint32_t i = 0; i < kRows; ++i) keys[i] = 2 * i + 2;  // even: room for inserts
  if (layout == Layout::kShuffled) {
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  } else {
    std::vector<std::uint32_t> later;
    for (std::uint32_t i = 0; i < kRows; i += 40) later.push_back(keys[i]);
    std::shuffle(later.begin(), later.end(), std::mt19937(7));
    for (std::uint32_t i = 0; i < kRows; i += 40) keys[i] = later[i / 40];
  }
  std::vector<Row> model(kRows + 1);
  std::string bytes;
  for (std::uint32_t n = 1; n <= kRows; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "%08u", keys[n - 1]);
    model[n] = {key, text_for(n, "T"), static_cast<long>(n), n % 97 == 0};
    bytes += row_bytes(n, model[n]);
  }
  DbfFile::create(path, kColumns, 0);
  auto file = DbfFile::open_exclusive(path);
  file->append_rows(bytes.data(), kRows);
  file->close();
  return model;
}

// Walks from the current row to the end and checks every row against the model; returns
// the row numbers visited.
std::vector<std::uint32_t> walk_and_check(Table& t, const std::vector<Row>& model) {
  std::vector<std::uint32_t> seen;
  std::string last_key;
  for (; !t.eof(); t.skip()) {
    const std::uint32_t n = t.row_number();
    const Row& r = model.at(n);
    if (t.text("CHAVE") != r.key || t.text("LINHA") != stored(kColumns[1], std::to_string(n)) ||
        t.number("VALOR") != static_cast<double>(r.valor) || t.text("TEXTO") != r.text ||
        t.deleted() != r.deleted) {
      ADD_FAILURE() << "row " << n << " read wrong";
      break;
    }
    EXPECT_GT(r.key, last_key) << "row " << n << " out of index order";
    last_key = r.key;
    seen.push_back(n);
  }
  return seen;
}

// The rows in key order, those the hide-deleted setting passes over left out.
std::vector<std::uint32_t> in_key_order(const std::vector<Row>& model, bool hide_deleted) {
  std::map<std::string, std::uint32_t> by_key;
  for (std::uint32_t n = 1; n < model.size(); ++n)
    if (!(hide_deleted && model[n].deleted)) by_key[model[n].key] = n;
  std::vector<std::uint32_t> rows;
  for (const auto& [key, n] : by_key) rows.push_back(n);
  return rows;
}

TEST(TableReadAhead, WalksAShuffledTableInIndexOrderRowForRow) {
  for (const Layout layout : kLayouts) {
    SCOPED_TRACE(layout == Layout::kShuffled ? "shuffled" : "mostly in order");
    TempFolder dir;
    const std::string path = dir.file("P.DBF");
    const std::vector<Row> model = make_shuffled(path, layout);
    for (const bool hide : {false, true}) {
      auto t = Table::open_exclusive(path, hide);
      ASSERT_TRUE(t);
      t->build_index(dir.file("P.NTX"), "CHAVE");
      EXPECT_EQ(walk_and_check(*t, model), in_key_order(model, hide)) << "hide " << hide;
      // Backwards, then forward again from a seek: the rows read ahead before are no longer
      // the ones the walk visits.
      t->go_bottom();
      for (int i = 0; i < 50; ++i) t->skip(-1);
      ASSERT_TRUE(t->seek(model[5000].key, false));
      const std::vector<std::uint32_t> all = in_key_order(model, hide);
      const auto from = std::find(all.begin(), all.end(), 5000u);
      ASSERT_NE(from, all.end());
      EXPECT_EQ(walk_and_check(*t, model), std::vector<std::uint32_t>(from, all.end()));
      t->close();
    }
  }
}

TEST(TableReadAhead, RowsReadAheadFollowWritesAppendsAndDeletions) {
  for (const Layout layout : kLayouts) {
    SCOPED_TRACE(layout == Layout::kShuffled ? "shuffled" : "mostly in order");
    TempFolder dir;
    const std::string path = dir.file("P.DBF");
    std::vector<Row> model = make_shuffled(path, layout);
    auto t = Table::open_exclusive(path, true);
    ASSERT_TRUE(t);
    t->build_index(dir.file("P.NTX"), "CHAVE");
    // Far enough into the walk that the rows ahead are read in long batches.
    const std::vector<std::uint32_t> order = in_key_order(model, true);
    for (int i = 0; i < 3000; ++i) t->skip();
    ASSERT_EQ(t->row_number(), order[3000]);
    const std::string resume_key = model[order[3000]].key;
    // Rows the walk is about to visit, changed one by one through the table...
    for (std::size_t i = 3001; i < 3040; ++i) {
      const std::uint32_t n = order[i];
      t->go_to(n);
      if (i % 3 == 0) {
        t->set_deleted(true);
        model[n].deleted = true;
      } else {
        model[n].text = text_for(n, "W");
        t->write_text("TEXTO", model[n].text);
      }
    }
    // ...a run of rows written at once...
    t->write_numbers("VALOR", 1, t->rows_per_run(), [](std::string_view row) {
      return std::optional<double>(-std::stol(std::string(row.substr(9, 6))));
    });
    for (std::uint32_t n = 1; n <= std::min(t->rows_per_run(), kRows); ++n)
      if (!model[n].deleted) model[n].valor = -static_cast<long>(n);
    // ...and rows appended among the keys still to come.
    std::string appended;
    for (std::uint32_t k = 0; k < 20; ++k) {
      const auto n = static_cast<std::uint32_t>(model.size());
      char key[16];
      std::snprintf(key, sizeof key, "%08lu", std::stoul(model[order[3000 + 5 * k]].key) + 1);
      model.push_back({key, text_for(n, "A"), static_cast<long>(n), false});
      appended += row_bytes(n, model.back());
    }
    t->append_rows(appended);

    ASSERT_TRUE(t->seek(resume_key, false));
    const std::vector<std::uint32_t> all = in_key_order(model, true);
    const auto from = std::find(all.begin(), all.end(), order[3000]);
    EXPECT_EQ(walk_and_check(*t, model), std::vector<std::uint32_t>(from, all.end()));
    // From the top, all of it once more.
    t->go_top();
    EXPECT_EQ(walk_and_check(*t, model), all);
    t->close();
  }
}

TEST(TableReadAhead, AFileCutShortOrDamagedUnderTheWalkIsATableError) {
  for (const Layout layout : kLayouts) {
    SCOPED_TRACE(layout == Layout::kShuffled ? "shuffled" : "mostly in order");
    TempFolder dir;
    const std::string path = dir.file("P.DBF");
    const std::vector<Row> model = make_shuffled(path, layout);
    {
      // Another program cuts the file in half while the walk is under way.
      auto t = Table::open_exclusive(path);
      ASSERT_TRUE(t);
      t->build_index(dir.file("P.NTX"), "CHAVE");
      for (int i = 0; i < 500; ++i) t->skip();
      std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
      EXPECT_THROW(
          {
            for (; !t->eof(); t->skip()) {
            }
          },
          TableError);
    }
    // A row without its mark, put there by another program once the index is built and met
    // in the middle of the walk: an error, and no more writes.
    make_shuffled(path, layout);
    auto t = Table::open_exclusive(path);
    ASSERT_TRUE(t);
    t->build_index(dir.file("P.NTX"), "CHAVE");
    const std::string bytes = read_file(path);
    const DbfHeader header = parse_dbf_header(bytes, bytes.size(), "P");
    const std::vector<std::uint32_t> order = in_key_order(model, false);
    const std::uint32_t bad =
        *std::find_if(order.begin() + 6000, order.end(), [](std::uint32_t n) { return n > 500; });
    {
      std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(header.header_length + static_cast<std::streamoff>(bad - 1) * header.row_length);
      f.put('X');
    }
    try {
      for (; !t->eof(); t->skip()) {
      }
      ADD_FAILURE() << "walked past the damaged row";
    } catch (const TableError& e) {
      EXPECT_NE(std::string(e.what()).find(std::to_string(bad)), std::string::npos) << e.what();
    }
    t->go_top();
    EXPECT_THROW(t->write_text("TEXTO", "X"), TableError);
  }
}

// Rows of 100 bytes: the mark, the row number, and a text of its own.
const std::vector<ColumnSpec> kNarrow{{"LINHA", 'C', 8, 0}, {"TEXTO", 'C', 91, 0}};
constexpr std::uint32_t kNarrowRows = 100000;  // 10 MB: more than one window

std::string narrow_row(std::uint32_t n, char tag = 'T') {
  char row[101];
  std::snprintf(row, sizeof row, " %08u%c%090u", n, tag, n * 7919u);
  return std::string(row, 100);
}

std::unique_ptr<DbfFile> make_narrow(const std::string& path) {
  std::string bytes;
  for (std::uint32_t n = 1; n <= kNarrowRows; ++n) bytes += narrow_row(n);
  DbfFile::create(path, kNarrow, 0);
  auto file = DbfFile::open_exclusive(path);
  file->append_rows(bytes.data(), kNarrowRows);
  return file;
}

void append_range(std::vector<std::uint32_t>& rows, std::uint32_t first, std::uint32_t last) {
  if (first <= last)
    for (std::uint32_t n = first; n <= last; ++n) rows.push_back(n);
  else
    for (std::uint32_t n = first; n >= last; --n) rows.push_back(n);
}

TEST(DbfReadAhead, ABatchOfRunsAndScatteredRowsServesEachRowsBytes) {
  // In the order of a walk: a long run; a single row far off; rows that continue the run
  // in the file but come later in the walk; rows every third one (dense, for a window);
  // rows next to each other in the file, walked backwards; a few rows far apart (too few
  // for a window); a run longer than one kept piece; and, in the second batch, rows asked
  // for twice and rows outside the table, which are passed over.
  std::vector<std::uint32_t> mixed;
  append_range(mixed, 101, 400);
  mixed.push_back(17000);
  append_range(mixed, 401, 410);
  for (std::uint32_t n = 6000; n >= 5001; n -= 3) mixed.push_back(n);
  append_range(mixed, 7000, 6950);
  for (const std::uint32_t n : {60000u, 72999u, 85000u, 99999u, 1u, 100000u}) mixed.push_back(n);
  append_range(mixed, 10001, 12500);
  std::vector<std::uint32_t> repeated = mixed;
  for (const std::uint32_t n : {0u, 150u, 410u, 100001u, 6951u, 150u, 60000u})
    repeated.push_back(n);
  append_range(repeated, 395, 420);

  TempFolder dir;
  for (const std::vector<std::uint32_t>* batch : {&mixed, &repeated}) {
    SCOPED_TRACE(batch == &mixed ? "runs and scattered rows" : "with rows asked twice");
    auto file = make_narrow(dir.file("N.DBF"));
    file->read_ahead(batch->data(), batch->size());
    std::vector<std::uint32_t> wanted;
    for (const std::uint32_t n : *batch)
      if (n >= 1 && n <= kNarrowRows) wanted.push_back(n);
    char row[100];
    for (const std::uint32_t n : wanted) {
      ASSERT_TRUE(file->has_ahead(n)) << n;
      file->read_row(n, row);
      ASSERT_EQ(std::string(row, 100), narrow_row(n)) << n;
    }
    // Out of the walk's order, each row found among the runs.
    std::vector<std::uint32_t> shuffled = wanted;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    for (const std::uint32_t n : shuffled) {
      file->read_row(n, row);
      ASSERT_EQ(std::string(row, 100), narrow_row(n)) << n;
    }
    EXPECT_FALSE(file->has_ahead(2)) << "a row not asked for";
    // Writes over part of a run, across the end of one run into the next, and over a
    // scattered row, all followed by the rows kept.
    const std::string one = narrow_row(250, 'W');
    file->write_row(250, one.data());
    std::string run;
    for (std::uint32_t n = 395; n <= 405; ++n) run += narrow_row(n, 'W');
    file->write_rows(395, 11, run.data());
    std::string far;
    for (std::uint32_t n = 6998; n <= 7003; ++n) far += narrow_row(n, 'W');
    file->write_rows(6998, 6, far.data());
    for (const std::uint32_t n : wanted) {
      const bool written = n == 250 || (n >= 395 && n <= 405) || (n >= 6998 && n <= 7003);
      file->read_row(n, row);
      ASSERT_EQ(std::string(row, 100), narrow_row(n, written ? 'W' : 'T')) << n;
    }
    file->close();
  }
}

TEST(DbfReadAhead, RunsBeyondTheEndOfAFileCutShortAreLeftOutAndFailWhenRead) {
  TempFolder dir;
  auto file = make_narrow(dir.file("N.DBF"));
  const std::string bytes = read_file(dir.file("N.DBF"));
  const DbfHeader header = parse_dbf_header(bytes, bytes.size(), "N");
  // Three runs next to each other in the file, the walk going elsewhere between them, and
  // rows far beyond; another program cuts the file in the middle of the second run.
  std::vector<std::uint32_t> batch;
  append_range(batch, 1001, 1400);
  batch.push_back(15000);
  append_range(batch, 1401, 1800);
  batch.push_back(19000);
  append_range(batch, 1801, 2200);
  std::filesystem::resize_file(dir.file("N.DBF"),
                               static_cast<std::uintmax_t>(header.header_length) + 1600 * 100 + 50);
  file->read_ahead(batch.data(), batch.size());
  char row[100];
  for (const std::uint32_t n : batch) EXPECT_EQ(file->has_ahead(n), n <= 1400) << n;
  file->read_row(1200, row);
  EXPECT_EQ(std::string(row, 100), narrow_row(1200));
  for (const std::uint32_t n : {1700u, 2000u, 15000u})
    EXPECT_THROW(file->read_row(n, row), TableError) << n;
}

}  // namespace
}  // namespace platform
