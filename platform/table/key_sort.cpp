#include "platform/table/key_sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace platform {
namespace {

constexpr std::size_t kBlockBytes = 4 * 1024 * 1024;

std::uint64_t load_be64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}
void store_be64(unsigned char* p, std::uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(v & 0xFF);
    v >>= 8;
  }
}
void store_be32(unsigned char* p, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(v & 0xFF);
    v >>= 8;
  }
}
std::uint32_t load_be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Calls f(row_number, row_bytes) for every row, reading the table in large blocks.
template <class F>
void for_each_row(DbfFile& table, F f) {
  const auto len = static_cast<std::size_t>(table.row_length());
  const std::uint32_t count = table.row_count();
  const auto per_block = static_cast<std::uint32_t>(std::max<std::size_t>(1, kBlockBytes / len));
  std::vector<char> block(std::min<std::size_t>(per_block, std::max<std::uint32_t>(count, 1)) *
                          len);
  for (std::uint32_t first = 1; first <= count;) {
    const std::uint32_t n = std::min(per_block, count - first + 1);
    table.read_rows(first, n, block.data());
    for (std::uint32_t i = 0; i < n; ++i) f(first + i, block.data() + i * len);
    first += n;
  }
}

// A key with its row number behind it, as W big-endian words: comparing the words in order
// compares the bytes.
template <int W>
struct Record {
  std::array<std::uint64_t, W> w;
  bool operator<(const Record& o) const {
    for (int i = 0; i < W; ++i)
      if (w[static_cast<std::size_t>(i)] != o.w[static_cast<std::size_t>(i)])
        return w[static_cast<std::size_t>(i)] < o.w[static_cast<std::size_t>(i)];
    return false;
  }
};

template <int W>
void sort_as_records(DbfFile& table, const KeyExpression& expr, std::string& keys,
                     std::vector<std::uint32_t>& rows) {
  const auto ks = static_cast<std::size_t>(expr.key_size());
  std::vector<Record<W>> records(table.row_count());
  unsigned char tmp[8 * W];
  for_each_row(table, [&](std::uint32_t n, const char* row) {
    std::memset(tmp, 0, sizeof tmp);
    expr.key_of(row, reinterpret_cast<char*>(tmp));
    store_be32(tmp + ks, n);
    Record<W>& r = records[n - 1];
    for (std::size_t i = 0; i < W; ++i) r.w[i] = load_be64(tmp + 8 * i);
  });
  std::sort(records.begin(), records.end());
  keys.resize(records.size() * ks);
  rows.resize(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t j = 0; j < W; ++j) store_be64(tmp + 8 * j, records[i].w[j]);
    std::memcpy(keys.data() + i * ks, tmp, ks);
    rows[i] = load_be32(tmp + ks);
  }
}

// Long keys: the keys in row order, and row numbers sorted by them.
void sort_by_permutation(DbfFile& table, const KeyExpression& expr, std::string& keys,
                         std::vector<std::uint32_t>& rows) {
  const auto ks = static_cast<std::size_t>(expr.key_size());
  std::string by_row(table.row_count() * ks, '\0');
  for_each_row(table, [&](std::uint32_t n, const char* row) {
    expr.key_of(row, by_row.data() + (n - 1) * ks);
  });
  rows.resize(table.row_count());
  std::iota(rows.begin(), rows.end(), 1u);
  std::sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
    int c = std::memcmp(by_row.data() + (a - 1) * ks, by_row.data() + (b - 1) * ks, ks);
    return c != 0 ? c < 0 : a < b;
  });
  keys.resize(by_row.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    std::memcpy(keys.data() + i * ks, by_row.data() + (rows[i] - 1) * ks, ks);
}

}  // namespace

void sorted_keys(DbfFile& table, const KeyExpression& expr, std::string& keys,
                 std::vector<std::uint32_t>& rows) {
  switch ((expr.key_size() + 4 + 7) / 8) {
    case 1:
      return sort_as_records<1>(table, expr, keys, rows);
    case 2:
      return sort_as_records<2>(table, expr, keys, rows);
    case 3:
      return sort_as_records<3>(table, expr, keys, rows);
    case 4:
      return sort_as_records<4>(table, expr, keys, rows);
    case 5:
      return sort_as_records<5>(table, expr, keys, rows);
    case 6:
      return sort_as_records<6>(table, expr, keys, rows);
    case 7:
      return sort_as_records<7>(table, expr, keys, rows);
    case 8:
      return sort_as_records<8>(table, expr, keys, rows);
    default:
      return sort_by_permutation(table, expr, keys, rows);
  }
}

}  // namespace platform
