// The keys of a table in index order, whatever way they are sorted (a code of few bits, a
// code of two words, whole records, long keys): the same order as a plain stable sort of
// the keys in row order, equal keys in row-number order.
#include "platform/table/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/failures.h"
#include "tests/support/table_fixture.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

struct Case {
  const char* what;
  int width;          // of column A; column B is 3 wide
  const char* bytes;  // the bytes a key position may hold (empty: any byte)
  int varying;        // how many leading positions of A vary; the rest stay blank
  std::uint32_t rows;
  const char* key;
};

// Rows whose key positions draw from `bytes`, many of them equal, written in one append.
std::vector<std::string> make_table(const std::string& path, const Case& c) {
  DbfFile::create(path, {{"A", 'C', c.width, 0}, {"X", 'C', 5, 0}, {"B", 'C', 3, 0}}, 0);
  std::mt19937 rng(static_cast<unsigned>(c.rows * 31 + static_cast<unsigned>(c.width)));
  const std::string alphabet = *c.bytes ? c.bytes : [] {
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[static_cast<std::size_t>(b)] = static_cast<char>(b);
    return all;
  }();
  std::vector<std::string> rows;
  std::string bytes;
  for (std::uint32_t i = 0; i < c.rows; ++i) {
    std::string row = " " + std::string(static_cast<std::size_t>(c.width), ' ') + "xxxxx" + "   ";
    if (rng() % 4 != 0 || rows.empty()) {
      for (int p = 0; p < c.varying; ++p)
        row[1 + static_cast<std::size_t>(p)] = alphabet[rng() % alphabet.size()];
      for (int p = 0; p < 3; ++p)
        row[row.size() - 3 + static_cast<std::size_t>(p)] = alphabet[rng() % alphabet.size()];
    } else {
      row = rows[rng() % rows.size()];  // an equal key on another row
    }
    if (rng() % 10 == 0) row[0] = '*';
    rows.push_back(row);
    bytes += row;
  }
  auto file = DbfFile::open_exclusive(path);
  if (c.rows > 0) file->append_rows(bytes.data(), c.rows);
  file->close();
  return rows;
}

void expect_several_as_each_alone(std::uint32_t rows);

// The keys of `rows` sorted by sorted_keys() on `key` stand in the order of a plain stable
// sort of the keys in row order, with their row numbers.
void expect_stable_sort_order(const std::string& path, const char* key,
                              const std::vector<std::string>& rows, const char* what) {
  auto file = DbfFile::open_exclusive(path);
  const KeyExpression expr = KeyExpression::parse(key, file->columns());
  std::vector<std::pair<std::string, std::uint32_t>> expected;
  for (std::uint32_t i = 0; i < rows.size(); ++i)
    expected.emplace_back(expr.key_of(rows[i].data()), i + 1);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  const std::string before = "left over from before";
  KeyBytes keys(before.begin(), before.end());
  RowNumbers numbers{9, 9};
  sorted_keys(*file, expr, keys, numbers);
  const auto ks = static_cast<std::size_t>(expr.key_size());
  ASSERT_EQ(numbers.size(), expected.size()) << what;
  ASSERT_EQ(keys.size(), expected.size() * ks) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(std::string(keys.data() + i * ks, ks), expected[i].first) << what << " at " << i;
    ASSERT_EQ(numbers[i], expected[i].second) << what << " at " << i;
  }
}

TEST(SortedKeys, SameOrderAsAStableSortOfTheKeysInRowOrder) {
  const Case cases[] = {
      {"no rows", 6, "0123456789", 6, 0, "a+b"},
      {"one row", 6, "0123456789", 6, 1, "a+b"},
      {"one key everywhere", 10, "7", 10, 500, "a"},
      {"a code of one pass, short keys", 4, "0123", 2, 3000, "a"},
      {"a code of one pass, keys as long as an item", 12, "0123456789", 2, 3000, "a"},
      {"a code of one word, an odd number of passes", 12, "0123456789", 12, 20000, "a"},
      {"a code of one word, an even number of passes", 13, "0123456789", 10, 20000, "a"},
      {"columns in another order than the row's", 10, "ABC", 8, 8000, "b+a"},
      {"the lowest and highest bytes: a code of 64 bits", 8, "\x01\xff", 8, 4000, "a"},
      {"a code of two words", 20, "0123456789", 20, 6000, "a"},
      {"every byte: a code of two words, short keys", 10, "", 10, 6000, "a+b"},
      {"every byte: too long a code, whole records", 25, "", 25, 4000, "a+b"},
      {"every byte: long keys", 80, "", 80, 3000, "a+b"},
      {"many rows, the first pass shared among threads", 12, "0123456789", 12, 150000, "a+b"},
      {"many rows, a code of two words", 20, "0123456789", 20, 100000, "b+a"},
      {"many rows, too long a code, whole records", 25, "", 25, 60000, "a"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    const std::vector<std::string> rows = make_table(dir.file("K.DBF"), c);
    expect_stable_sort_order(dir.file("K.DBF"), c.key, rows, c.what);
  }
}

// Rows from their keys' bytes: column A of `width` (the key), written in one append.
void write_rows(const std::string& path, int width, const std::vector<std::string>& keys,
                std::vector<std::string>& rows) {
  DbfFile::create(path, {{"A", 'C', width, 0}}, 0);
  std::string bytes;
  for (const std::string& k : keys) {
    rows.push_back(" " + k);
    bytes += rows.back();
  }
  auto file = DbfFile::open_exclusive(path);
  file->append_rows(bytes.data(), static_cast<std::uint32_t>(keys.size()));
  file->close();
}

// Large tables, sorted by several threads at once, whose keys leave some digits of the
// sort the same in every key of a part, or most keys in one part of the first pass.
TEST(SortedKeys, LargeTablesOfUnevenKeysInTheSameOrder) {
  std::mt19937 rng(7);
  struct Shape {
    const char* what;
    std::function<std::string(std::uint32_t)> key;  // the key (5 bytes) of row i
  };
  const Shape shapes[] = {
      // Two groups of keys differing only in their last byte; in the first group that byte
      // takes two of the ten values of the other, so the digits above it are the same there.
      {"keys differing only in their last byte",
       [&](std::uint32_t) {
         return rng() % 2 ? std::string("AAAA") + static_cast<char>('0' + rng() % 2)
                          : std::string("ZZZZ") + static_cast<char>('0' + rng() % 10);
       }},
      // Few distinct keys, each on thousands of rows spread over every thread's share.
      {"few keys on many rows",
       [&](std::uint32_t) { return std::string("K") + static_cast<char>('a' + rng() % 3) + "  " +
                                   static_cast<char>('0' + rng() % 4); }},
      // Nine rows in ten with the same first bytes: one part of the first pass holds most.
      {"most keys in one part",
       [&](std::uint32_t) {
         std::string k(5, ' ');
         for (char& b : k) b = static_cast<char>('0' + rng() % 10);
         if (rng() % 10 != 0) k[0] = k[1] = k[2] = '5';
         return k;
       }},
      // Rows in descending order of their keys.
      {"keys in reverse order",
       [&](std::uint32_t i) {
         char k[8];
         std::snprintf(k, sizeof k, "%05u", 99999 - i % 100000);
         return std::string(k, 5);
       }},
  };
  for (const Shape& shape : shapes) {
    TempFolder dir;
    std::vector<std::string> keys, rows;
    for (std::uint32_t i = 0; i < 120000; ++i) keys.push_back(shape.key(i));
    write_rows(dir.file("K.DBF"), 5, keys, rows);
    expect_stable_sort_order(dir.file("K.DBF"), "a", rows, shape.what);
  }
}

TEST(SortedKeys, SeveralKeysFromOnePassAsEachAlone) {
  for (std::uint32_t rows : {20000u, 100000u}) {
    SCOPED_TRACE(rows);
    expect_several_as_each_alone(rows);
  }
}

// Rows without their mark in two places of a large table, in the shares of different
// threads: the keys cannot be taken, the error names the first of them, and the table is
// never written again.
TEST(SortedKeys, RowsWithoutTheirMarkStopTheBuildAtTheFirstOfThem) {
  TempFolder dir;
  std::vector<std::string> keys, rows;
  for (std::uint32_t i = 0; i < 120000; ++i) keys.push_back(std::to_string(10000 + i % 90000));
  write_rows(dir.file("K.DBF"), 5, keys, rows);
  {
    std::string bytes = testing_support::read_file(dir.file("K.DBF"));
    const DbfHeader header = parse_dbf_header(bytes, bytes.size(), "K");
    for (std::uint32_t bad : {100000u, 30000u})
      bytes[header.header_length + (bad - 1) * static_cast<std::size_t>(header.row_length)] = 'X';
    testing_support::write_file(dir.file("K.DBF"), bytes);
  }
  auto file = DbfFile::open_exclusive(dir.file("K.DBF"));
  const KeyExpression expr = KeyExpression::parse("a", file->columns());
  KeyBytes sorted;
  RowNumbers numbers;
  try {
    sorted_keys(*file, expr, sorted, numbers);
    ADD_FAILURE() << "keys taken from a damaged table";
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("linha 30000 "), std::string::npos) << e.what();
  }
  EXPECT_THROW(file->write_row(1, rows[0].data()), TableError);
}

void expect_several_as_each_alone(std::uint32_t rows) {
  TempFolder dir;
  const Case c{"mixed", 12, "0123456789 .", 12, rows, ""};
  make_table(dir.file("K.DBF"), c);
  auto file = DbfFile::open_exclusive(dir.file("K.DBF"));
  std::vector<KeyExpression> exprs;
  for (const char* key : {"a+b", "b+a", "x+a", "a"})  // short, long and wide codes
    exprs.push_back(KeyExpression::parse(key, file->columns()));
  const std::vector<SortedKeys> together = sorted_keys(*file, exprs);
  ASSERT_EQ(together.size(), exprs.size());
  for (std::size_t i = 0; i < exprs.size(); ++i) {
    SortedKeys alone;
    sorted_keys(*file, exprs[i], alone.keys, alone.rows);
    EXPECT_EQ(together[i].keys, alone.keys) << exprs[i].text();
    EXPECT_EQ(together[i].rows, alone.rows) << exprs[i].text();
  }
  EXPECT_TRUE(sorted_keys(*file, {}).empty());
}

}  // namespace
}  // namespace platform
