#include "platform/table/key_sort.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <numeric>
#include <system_error>
#include <thread>
#include <type_traits>

namespace platform {
namespace {

constexpr std::size_t kBlockBytes = 4 * 1024 * 1024;
// The digit of one pass of the radix sort: 2048 buckets keep the counts and the places
// being written in the first-level cache.
constexpr int kDigitBits = 11;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;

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

// The lowest and highest byte met at each key position.
struct ByteRanges {
  std::vector<unsigned char> lo, hi;
};

// Takes the keys of one key expression, row after row, into `by_row` (row_count keys of
// key_size bytes, in row order) and the range of the bytes at each key position. The
// ranges are kept sixteen positions at a time in vector registers: the whole sixteens from
// the start and the last sixteen positions (overlapping them) for the rest; shorter keys
// one position at a time.
class KeyTaker {
 public:
  KeyTaker(const KeyExpression& expr, std::uint32_t rows, std::string& by_row)
      : expr_(expr), ks_(static_cast<std::size_t>(expr.key_size())), by_row_(by_row) {
    by_row_.resize(std::size_t{rows} * ks_);
    for (std::size_t v = 0; v < kVectors; ++v) {
      lo16_[v] = Bytes16{} + 0xFF;
      hi16_[v] = Bytes16{};
    }
    lo_.fill(0xFF);
    hi_.fill(0);
  }

  // The key of row n (from 1).
  void take(std::uint32_t n, const char* row) {
    char* key = by_row_.data() + std::size_t{n - 1} * ks_;
    expr_.key_of(row, key);
    const std::size_t whole = ks_ / 16;
    for (std::size_t v = 0; v < whole; ++v) widen(v, key + 16 * v);
    if (ks_ >= 16 && ks_ % 16 != 0) {
      widen(kVectors - 1, key + ks_ - 16);
    } else if (ks_ < 16) {
      for (std::size_t p = 0; p < ks_; ++p) {
        const auto b = static_cast<unsigned char>(key[p]);
        lo_[p] = std::min(lo_[p], b);
        hi_[p] = std::max(hi_[p], b);
      }
    }
  }

  ByteRanges ranges() {
    auto merge = [&](std::size_t v, std::size_t at) {
      for (std::size_t q = 0; q < 16; ++q) {
        lo_[at + q] = std::min<unsigned char>(lo_[at + q], lo16_[v][q]);
        hi_[at + q] = std::max<unsigned char>(hi_[at + q], hi16_[v][q]);
      }
    };
    for (std::size_t v = 0; v < ks_ / 16; ++v) merge(v, 16 * v);
    if (ks_ >= 16 && ks_ % 16 != 0) merge(kVectors - 1, ks_ - 16);
    ByteRanges r;
    r.lo.assign(lo_.begin(), lo_.begin() + static_cast<std::ptrdiff_t>(ks_));
    r.hi.assign(hi_.begin(), hi_.begin() + static_cast<std::ptrdiff_t>(ks_));
    return r;
  }

 private:
  typedef unsigned char Bytes16 __attribute__((vector_size(16)));
  static constexpr std::size_t kVectors = 256 / 16 + 1;

  void widen(std::size_t v, const char* at) {
    Bytes16 b;
    std::memcpy(&b, at, 16);
    lo16_[v] = b < lo16_[v] ? b : lo16_[v];
    hi16_[v] = b > hi16_[v] ? b : hi16_[v];
  }

  const KeyExpression& expr_;
  std::size_t ks_;
  std::string& by_row_;
  Bytes16 lo16_[kVectors], hi16_[kVectors];
  std::array<unsigned char, 256> lo_, hi_;
};

// Calls take(n, row) of every taker for every row, reading the table in large blocks.
void take_keys(DbfFile& table, std::vector<KeyTaker>& takers) {
  const auto len = static_cast<std::size_t>(table.row_length());
  const std::uint32_t count = table.row_count();
  const auto per_block = static_cast<std::uint32_t>(std::max<std::size_t>(1, kBlockBytes / len));
  std::vector<char> block(std::min<std::size_t>(per_block, std::max<std::uint32_t>(count, 1)) *
                          len);
  for (std::uint32_t first = 1; first <= count;) {
    const std::uint32_t n = std::min(per_block, count - first + 1);
    table.read_rows(first, n, block.data());
    for (KeyTaker& taker : takers)
      for (std::uint32_t i = 0; i < n; ++i) taker.take(first + i, block.data() + i * len);
    first += n;
  }
}

// An order-preserving code for the keys of one build: each key position that varies
// takes its byte less the lowest byte met there, in as few bits as the range of the
// bytes met needs, the positions one after the other from the most significant bits down.
// Equal keys give equal codes and the codes compare as the keys do, so sorting the codes
// sorts the keys, and each key is given back from its code.
class KeyCode {
 public:
  KeyCode(std::size_t key_size, const ByteRanges& ranges) : ks_(key_size) {
    fixed_.assign(ks_, 0);
    for (std::size_t p = 0; p < ks_; ++p) {
      if (ranges.lo[p] > ranges.hi[p]) continue;  // no rows
      fixed_[p] = static_cast<char>(ranges.lo[p]);
      const unsigned span = ranges.hi[p] - ranges.lo[p];
      if (span == 0) continue;
      Position pos{};
      pos.at = p;
      pos.lo = ranges.lo[p];
      while ((span >> pos.bits) != 0) ++pos.bits;
      pos.mask = (1u << pos.bits) - 1;
      bits_ += pos.bits;
      varying_.push_back(pos);
    }
    // Shifts from the most significant end; codes of one word take each byte's part of the
    // code from a table.
    int at = bits_;
    for (Position& pos : varying_) {
      at -= pos.bits;
      pos.shift = at;
      if (bits_ <= 64)
        for (unsigned b = pos.lo; b <= pos.lo + pos.mask && b < 256; ++b)
          pos.part[b] = std::uint64_t{b - pos.lo} << pos.shift;
    }
  }

  int bits() const { return bits_; }

  template <class Code>
  Code encode(const char* key) const {
    Code c = 0;
    if constexpr (sizeof(Code) == 8) {
      for (const Position& pos : varying_) c |= pos.part[static_cast<unsigned char>(key[pos.at])];
    } else {
      for (const Position& pos : varying_)
        c |= static_cast<Code>(static_cast<unsigned char>(key[pos.at]) - pos.lo) << pos.shift;
    }
    return c;
  }

  template <class Code>
  void decode(Code c, char* key) const {
    std::memcpy(key, fixed_.data(), ks_);
    for (const Position& pos : varying_)
      key[pos.at] = static_cast<char>(pos.lo + (static_cast<unsigned>(c >> pos.shift) & pos.mask));
  }

 private:
  struct Position {
    std::size_t at = 0;
    unsigned lo = 0, mask = 0;
    int bits = 0, shift = 0;
    std::array<std::uint64_t, 256> part{};  // (byte - lo) << shift, for codes of one word
  };
  std::size_t ks_;
  std::string fixed_;  // the byte of every position that never varies
  std::vector<Position> varying_;
  int bits_ = 0;
};

// A key's code with its row number, sorted by the code: W words of 32 bits, the lowest
// first, then the row.
template <int W>
struct Item {
  std::array<std::uint32_t, W> word;
  std::uint32_t row;
};

__extension__ typedef unsigned __int128 Code128;

template <int W>
using CodeOf = std::conditional_t<W <= 2, std::uint64_t, Code128>;

template <int W>
CodeOf<W> code_of(const Item<W>& item) {
  CodeOf<W> c = 0;
  for (int i = W - 1; i >= 0; --i) c = (c << 32) | item.word[static_cast<std::size_t>(i)];
  return c;
}

template <int W>
unsigned digit_of(const Item<W>& item, int shift) {
  return static_cast<unsigned>(code_of<W>(item) >> shift) & (kBuckets - 1);
}

// Sorts the keys by their codes with a least-significant-digit radix sort: each pass is
// stable, and the items start in row order, so equal keys stay in row-number order. The
// keys in row order are not needed once coded, so the sort moves the items between their
// own array and the keys' bytes when those are large enough (keys of at least the item's
// size), and the sorted keys are written back into the same bytes from their codes.
template <int W>
void sort_by_code(const KeyCode& code, std::string& keys, std::vector<std::uint32_t>& rows) {
  const std::size_t n = rows.size();
  const std::size_t ks = keys.size() / std::max<std::size_t>(n, 1);
  std::unique_ptr<Item<W>[]> items(new Item<W>[n]);
  std::unique_ptr<Item<W>[]> own_spare;
  Item<W>* spare;
  if (ks >= sizeof(Item<W>)) {
    // Memory from operator new, holding nothing that is read again until overwritten.
    spare = reinterpret_cast<Item<W>*>(keys.data());
  } else {
    own_spare.reset(new Item<W>[n]);
    spare = own_spare.get();
  }
  const int passes = (code.bits() + kDigitBits - 1) / kDigitBits;
  std::vector<std::array<std::uint32_t, kBuckets>> counts(static_cast<std::size_t>(passes));
  for (auto& c : counts) c.fill(0);
  for (std::size_t i = 0; i < n; ++i) {
    const CodeOf<W> c = code.encode<CodeOf<W>>(keys.data() + i * ks);
    for (int p = 0; p < passes; ++p)
      ++counts[static_cast<std::size_t>(p)]
              [static_cast<unsigned>(c >> (p * kDigitBits)) & (kBuckets - 1)];
    Item<W>& item = items[i];
    CodeOf<W> rest = c;
    for (std::size_t w = 0; w < W; ++w) {
      item.word[w] = static_cast<std::uint32_t>(rest);
      rest >>= 32;
    }
    item.row = static_cast<std::uint32_t>(i + 1);
  }
  Item<W>* from = items.get();
  Item<W>* to = spare;
  for (int p = 0; p < passes; ++p) {
    auto& count = counts[static_cast<std::size_t>(p)];
    // A digit that is the same in every key leaves the order as it is.
    if (std::find(count.begin(), count.end(), static_cast<std::uint32_t>(n)) != count.end())
      continue;
    std::array<std::uint32_t, kBuckets> place;
    std::uint32_t sum = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      place[b] = sum;
      sum += count[b];
    }
    const int shift = p * kDigitBits;
    for (std::size_t i = 0; i < n; ++i) to[place[digit_of<W>(from[i], shift)]++] = from[i];
    std::swap(from, to);
  }
  // The keys are written over the spare items: the sorted ones must be in their own array.
  if (from != items.get()) std::copy(from, from + n, items.get());
  own_spare.reset();
  for (std::size_t i = 0; i < n; ++i) {
    code.decode(code_of<W>(items[i]), keys.data() + i * ks);
    rows[i] = items[i].row;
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

// Keys whose code is too long for the radix sort: sorted whole as records.
template <int W>
void sort_as_records(std::string& keys, std::vector<std::uint32_t>& rows) {
  const std::size_t n = rows.size();
  const std::size_t ks = keys.size() / std::max<std::size_t>(n, 1);
  std::unique_ptr<Record<W>[]> records(new Record<W>[n]);
  unsigned char tmp[8 * W];
  for (std::size_t i = 0; i < n; ++i) {
    std::memset(tmp, 0, sizeof tmp);
    std::memcpy(tmp, keys.data() + i * ks, ks);
    store_be32(tmp + ks, static_cast<std::uint32_t>(i + 1));
    for (std::size_t j = 0; j < W; ++j) records[i].w[j] = load_be64(tmp + 8 * j);
  }
  std::sort(records.get(), records.get() + n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < W; ++j) store_be64(tmp + 8 * j, records[i].w[j]);
    std::memcpy(keys.data() + i * ks, tmp, ks);
    rows[i] = load_be32(tmp + ks);
  }
}

// Long keys: row numbers sorted by their keys, then the keys put in that order.
void sort_by_permutation(std::string& keys, std::vector<std::uint32_t>& rows) {
  const std::size_t n = rows.size();
  const std::size_t ks = keys.size() / std::max<std::size_t>(n, 1);
  std::iota(rows.begin(), rows.end(), 1u);
  std::sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
    int c = std::memcmp(keys.data() + (a - 1) * ks, keys.data() + (b - 1) * ks, ks);
    return c != 0 ? c < 0 : a < b;
  });
  std::string sorted(keys.size(), '\0');
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(sorted.data() + i * ks, keys.data() + (rows[i] - 1) * ks, ks);
  keys.swap(sorted);
}

void sort_whole(std::size_t key_size, std::string& keys, std::vector<std::uint32_t>& rows) {
  switch ((key_size + 4 + 7) / 8) {
    case 1:
      return sort_as_records<1>(keys, rows);
    case 2:
      return sort_as_records<2>(keys, rows);
    case 3:
      return sort_as_records<3>(keys, rows);
    case 4:
      return sort_as_records<4>(keys, rows);
    case 5:
      return sort_as_records<5>(keys, rows);
    case 6:
      return sort_as_records<6>(keys, rows);
    case 7:
      return sort_as_records<7>(keys, rows);
    case 8:
      return sort_as_records<8>(keys, rows);
    default:
      return sort_by_permutation(keys, rows);
  }
}

// Sorts keys taken in row order, with the ranges of their bytes.
void sort_taken(std::size_t key_size, const ByteRanges& ranges, std::string& keys,
                std::vector<std::uint32_t>& rows) {
  rows.resize(keys.size() / std::max<std::size_t>(key_size, 1));
  const KeyCode code(key_size, ranges);
  if (code.bits() <= 64)
    sort_by_code<2>(code, keys, rows);
  else if (code.bits() <= 128)
    sort_by_code<4>(code, keys, rows);
  else
    sort_whole(key_size, keys, rows);
}

}  // namespace

void sorted_keys(DbfFile& table, const KeyExpression& expr, std::string& keys,
                 std::vector<std::uint32_t>& rows) {
  std::vector<KeyTaker> takers;
  takers.emplace_back(expr, table.row_count(), keys);
  take_keys(table, takers);
  sort_taken(static_cast<std::size_t>(expr.key_size()), takers[0].ranges(), keys, rows);
}

std::vector<SortedKeys> sorted_keys(DbfFile& table, const std::vector<KeyExpression>& exprs) {
  std::vector<SortedKeys> sorted(exprs.size());
  std::vector<KeyTaker> takers;
  takers.reserve(exprs.size());
  for (std::size_t i = 0; i < exprs.size(); ++i)
    takers.emplace_back(exprs[i], table.row_count(), sorted[i].keys);
  take_keys(table, takers);
  // The first in this thread, each other one in a thread of its own, which takes no
  // signal: those stay with this thread.
  std::vector<std::thread> threads;
  std::vector<std::exception_ptr> failures(exprs.size());
  auto sort_one = [&](std::size_t i) {
    try {
      sort_taken(static_cast<std::size_t>(exprs[i].key_size()), takers[i].ranges(), sorted[i].keys,
                 sorted[i].rows);
    } catch (...) {
      failures[i] = std::current_exception();
    }
  };
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  for (std::size_t i = 1; i < exprs.size(); ++i) {
    try {
      threads.emplace_back(sort_one, i);
    } catch (const std::system_error&) {
      sort_one(i);  // no thread to be had: sorted here, after the others
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (!exprs.empty()) sort_one(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
  return sorted;
}

}  // namespace platform
