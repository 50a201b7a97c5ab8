#include "platform/table/key_sort.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/base/signal_free_thread.h"

namespace platform {
namespace {

// Blocks of rows small enough to stay in the cache while their keys are taken: each worker
// has one of its own.
constexpr std::size_t kBlockBytes = 1024 * 1024;
// The first pass of the radix sort splits the keys into 2048 parts by the top bits of their
// codes, which keeps the counts and the places being written in the first-level cache;
// each part is then small enough to be sorted within the cache.
constexpr int kTopBits = 11;
constexpr std::size_t kTopParts = std::size_t{1} << kTopBits;
// Parts of at most this many keys are sorted by insertion.
constexpr std::size_t kInsertionMost = 32;
// A thread more for every this many rows, up to kMostThreads (and the processors there are).
constexpr std::size_t kRowsPerThread = 16384;
constexpr unsigned kMostThreads = 8;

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

// The share [from, to) of n things that worker t of `workers` takes.
std::pair<std::size_t, std::size_t> share(std::size_t n, unsigned t, unsigned workers) {
  return {n * t / workers, n * (t + 1) / workers};
}

// Memory for `count` T, taken from the system and given back to it when it goes, so that
// none of it stays with the allocator (nor with the thread that took it). The elements are
// not initialised.
template <class T>
class SystemBuffer {
 public:
  explicit SystemBuffer(std::size_t count) : bytes_(std::max<std::size_t>(1, count * sizeof(T))) {
    void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<T*>(p);
  }
  ~SystemBuffer() { reset(); }
  SystemBuffer(const SystemBuffer&) = delete;
  SystemBuffer& operator=(const SystemBuffer&) = delete;

  T* get() const { return data_; }
  T& operator[](std::size_t i) const { return data_[i]; }
  // Gives back to the system all but the pages that hold the first `bytes` bytes.
  void keep_front(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t kept = std::max(page, (bytes + page - 1) / page * page);
    if (!data_ || kept >= bytes_) return;
    ::munmap(reinterpret_cast<char*>(data_) + kept, bytes_ - kept);
    bytes_ = kept;
  }
  void reset() {
    if (data_) ::munmap(data_, bytes_);
    data_ = nullptr;
  }

 private:
  std::size_t bytes_;
  T* data_ = nullptr;
};

// Threads that run one job at a time, each knowing its own number: the calling thread is
// number 0, the others are helpers started once, with the signals the program acts on
// blocked (they stay with the calling thread). When no more threads can be had, the crew is
// smaller.
class Crew {
 public:
  using Job = std::function<void(unsigned)>;

  explicit Crew(unsigned size) {
    for (unsigned t = 1; t < size; ++t) {
      std::thread helper = start_signal_free_thread([this, t] { serve(t); });
      if (!helper.joinable()) break;  // no thread to be had: the crew works with those it has
      helpers_.push_back(std::move(helper));
    }
  }
  ~Crew() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& h : helpers_) h.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }

  // Runs job(t) for every number t of the crew at once and waits for all of them; then
  // rethrows the first failure, if any.
  void run(const Job& job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      busy_ = helpers_.size();
      ++generation_;
    }
    start_.notify_all();
    work(0, job);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  void work(unsigned t, const Job& job) {
    try {
      job(t);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }

  void serve(unsigned t) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      const Job* job = job_;
      lock.unlock();
      work(t, *job);
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable start_, done_;
  const Job* job_ = nullptr;
  std::size_t busy_ = 0;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> helpers_;  // last: started once everything above is in place
};

// The lowest and highest byte met at each key position.
struct ByteRanges {
  std::vector<unsigned char> lo, hi;
};

// Takes the keys of one key expression into `by_row` (row_count keys of key_size bytes, in
// row order) and the range of the bytes at each key position met. The ranges are kept
// sixteen positions at a time in vector registers: the whole sixteens from the start and
// the last sixteen positions (overlapping them) for the rest; shorter keys one position at
// a time. Several takers of one expression, each over rows of its own, merge their ranges.
class KeyTaker {
 public:
  KeyTaker(const KeyExpression& expr, char* by_row)
      : expr_(&expr), ks_(static_cast<std::size_t>(expr.key_size())), by_row_(by_row) {
    for (std::size_t v = 0; v < kVectors; ++v) {
      lo16_[v] = Bytes16{} + 0xFF;
      hi16_[v] = Bytes16{};
    }
    lo_.fill(0xFF);
    hi_.fill(0);
  }

  // The key of row n (from 1).
  void take(std::uint32_t n, const char* row) {
    char* key = by_row_ + std::size_t{n - 1} * ks_;
    expr_->key_of(row, key);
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

  // Widens `r` (key_size positions) by the ranges met by this taker.
  void merge_into(ByteRanges& r) {
    auto merge = [&](std::size_t v, std::size_t at) {
      for (std::size_t q = 0; q < 16; ++q) {
        lo_[at + q] = std::min<unsigned char>(lo_[at + q], lo16_[v][q]);
        hi_[at + q] = std::max<unsigned char>(hi_[at + q], hi16_[v][q]);
      }
    };
    for (std::size_t v = 0; v < ks_ / 16; ++v) merge(v, 16 * v);
    if (ks_ >= 16 && ks_ % 16 != 0) merge(kVectors - 1, ks_ - 16);
    for (std::size_t p = 0; p < ks_; ++p) {
      r.lo[p] = std::min(r.lo[p], lo_[p]);
      r.hi[p] = std::max(r.hi[p], hi_[p]);
    }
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

  const KeyExpression* expr_;
  std::size_t ks_;
  char* by_row_;
  Bytes16 lo16_[kVectors], hi16_[kVectors];
  std::array<unsigned char, 256> lo_, hi_;
};

// Takes the key of every expression from every row into by_row[e] (sized for every row),
// reading the table in blocks: each worker reads and takes the blocks of its own share of
// the rows. Returns the ranges of the bytes met at each position of each expression's
// keys. A block that cannot be read throws as the first such block in row order would.
std::vector<ByteRanges> take_keys(DbfFile& table, const std::vector<KeyExpression>& exprs,
                                  const std::vector<char*>& by_row, Crew& crew) {
  const unsigned workers = crew.size();
  std::vector<std::vector<KeyTaker>> takers(workers);
  for (auto& mine : takers) {
    mine.reserve(exprs.size());
    for (std::size_t e = 0; e < exprs.size(); ++e) mine.emplace_back(exprs[e], by_row[e]);
  }
  const auto len = static_cast<std::size_t>(table.row_length());
  const std::uint32_t count = table.row_count();
  // A block for every worker at least, however short the rows.
  const auto per_block = static_cast<std::uint32_t>(std::clamp<std::size_t>(
      kBlockBytes / len, 1, std::max<std::size_t>(1, (std::size_t{count} + workers - 1) / workers)));
  const std::size_t blocks = (std::size_t{count} + per_block - 1) / per_block;
  // The first block of each worker's that could not be read, with its failure.
  std::vector<std::pair<std::size_t, std::exception_ptr>> failed(workers, {blocks, nullptr});
  if (blocks > 0 && !exprs.empty()) {
    crew.run([&](unsigned t) {
      const auto [first_block, end_block] = share(blocks, t, workers);
      if (first_block == end_block) return;
      try {
        const SystemBuffer<char> block(std::size_t{per_block} * len);
        for (std::size_t b = first_block; b < end_block; ++b) {
          const auto first = static_cast<std::uint32_t>(b * per_block + 1);
          const std::uint32_t n = std::min(per_block, count - first + 1);
          try {
            table.read_rows(first, n, block.get());
          } catch (...) {
            failed[t] = {b, std::current_exception()};
            return;
          }
          for (std::uint32_t i = 0; i < n; ++i)
            for (KeyTaker& taker : takers[t]) taker.take(first + i, block.get() + i * len);
        }
      } catch (...) {
        failed[t] = {first_block, std::current_exception()};  // no memory for the block
      }
    });
  }
  const auto first_failure = std::min_element(
      failed.begin(), failed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (first_failure != failed.end() && first_failure->second)
    std::rethrow_exception(first_failure->second);
  std::vector<ByteRanges> ranges(exprs.size());
  for (std::size_t e = 0; e < exprs.size(); ++e) {
    const auto ks = static_cast<std::size_t>(exprs[e].key_size());
    ranges[e].lo.assign(ks, 0xFF);
    ranges[e].hi.assign(ks, 0);
    for (auto& mine : takers) mine[e].merge_into(ranges[e]);
  }
  return ranges;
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
unsigned digit_of(const Item<W>& item, int shift, unsigned mask) {
  return static_cast<unsigned>(code_of<W>(item) >> shift) & mask;
}

// Sorts items [lo, hi) of `a` by the bits of their codes below `top` (the bits above are
// the same in all of them), keeping the order of equal codes: by insertion when they are
// few, else by the highest digit of those bits into `b`, each part of one digit then
// sorted the same way. Returns the array that holds them sorted, `a` or `b`; the same
// items of the other are left as they come.
template <int W>
Item<W>* sort_part(Item<W>* a, Item<W>* b, std::size_t lo, std::size_t hi, int top) {
  const std::size_t n = hi - lo;
  std::array<std::uint32_t, kTopParts + 1> count;
  for (;;) {
    if (top == 0 || n <= 1) return a;
    if (n <= kInsertionMost) {
      for (std::size_t i = lo + 1; i < hi; ++i) {
        const Item<W> item = a[i];
        const CodeOf<W> c = code_of<W>(item);
        std::size_t j = i;
        for (; j > lo && code_of<W>(a[j - 1]) > c; --j) a[j] = a[j - 1];
        a[j] = item;
      }
      return a;
    }
    // A digit of about a quarter as many values as there are items.
    const int d = std::min(top, std::clamp(static_cast<int>(std::bit_width(n)) - 2, 3, kTopBits));
    const int shift = top - d;
    const unsigned mask = (1u << d) - 1;
    const std::size_t parts = std::size_t{1} << d;
    std::fill(count.begin(), count.begin() + static_cast<std::ptrdiff_t>(parts) + 1, 0);
    for (std::size_t i = lo; i < hi; ++i) ++count[digit_of<W>(a[i], shift, mask) + 1];
    top = shift;
    // A digit that is the same in every item leaves the order as it is.
    if (std::find(count.begin() + 1, count.begin() + static_cast<std::ptrdiff_t>(parts) + 1,
                  static_cast<std::uint32_t>(n)) !=
        count.begin() + static_cast<std::ptrdiff_t>(parts) + 1)
      continue;
    for (std::size_t p = 0; p < parts; ++p) count[p + 1] += count[p];
    std::array<std::uint32_t, kTopParts> place;
    std::copy(count.begin(), count.begin() + static_cast<std::ptrdiff_t>(parts), place.begin());
    for (std::size_t i = lo; i < hi; ++i) b[lo + place[digit_of<W>(a[i], shift, mask)]++] = a[i];
    for (std::size_t p = 0; p < parts; ++p) {
      const std::size_t from = lo + count[p], to = lo + count[p + 1];
      if (sort_part<W>(b, a, from, to, top) == a) std::copy(a + from, a + to, b + from);
    }
    return b;
  }
}

// The sorting of one expression's keys, in steps that the crew runs one after the other,
// each step shared among the crew's threads.
class Sorter {
 public:
  virtual ~Sorter() = default;
  // Codes the keys of the rows of worker t's share.
  virtual void encode(unsigned t) = 0;
  // Once every key is coded: the sizes of the parts to be sorted apart, in order.
  virtual std::vector<std::size_t> plan() = 0;
  // Moves worker t's share of the items to their parts.
  virtual void spread(unsigned t) = 0;
  // Sorts part k.
  virtual void sort(std::size_t k) = 0;
  // Gives back the keys of worker t's share of positions in order.
  virtual void decode(unsigned t) = 0;
  // Once every key is given back: the row numbers of the keys in order, and the memory of
  // the sort let go.
  virtual void finish() = 0;
};

// Keys sorted by a code of W words: a first radix pass by the top bits of the codes,
// shared among the workers, each taking a share of the rows; then each part sorted alone.
// The keys in row order are not needed once coded, so the items move between their own
// array and the keys' bytes when those are large enough (keys of at least the item's
// size), and the sorted keys are written back into the same bytes from their codes.
template <int W>
class CodeSorter : public Sorter {
 public:
  CodeSorter(const KeyCode& code, std::size_t ks, std::size_t n, KeyBytes& keys, RowNumbers& rows,
             unsigned workers)
      : code_(code),
        ks_(ks),
        n_(n),
        keys_(keys),
        rows_(rows),
        workers_(workers),
        top_(std::min(code.bits(), kTopBits)),
        shift_(code.bits() - top_),
        items_(n),
        counts_(workers * kTopParts, 0) {
    if (ks >= sizeof(Item<W>)) {
      // Memory from operator new, holding nothing that is read again until overwritten.
      spare_ = reinterpret_cast<Item<W>*>(keys.data());
    } else {
      own_spare_ = std::make_unique<SystemBuffer<Item<W>>>(n);
      spare_ = own_spare_->get();
    }
  }

  void encode(unsigned t) override {
    const auto [from, to] = share(n_, t, workers_);
    std::uint32_t* count = counts_.data() + t * kTopParts;
    const unsigned mask = static_cast<unsigned>(kTopParts - 1);
    for (std::size_t i = from; i < to; ++i) {
      const CodeOf<W> c = code_.encode<CodeOf<W>>(keys_.data() + i * ks_);
      Item<W>& item = items_[i];
      CodeOf<W> rest = c;
      for (std::size_t w = 0; w < W; ++w) {
        item.word[w] = static_cast<std::uint32_t>(rest);
        rest >>= 32;
      }
      item.row = static_cast<std::uint32_t>(i + 1);
      ++count[static_cast<unsigned>(c >> shift_) & mask];
    }
  }

  std::vector<std::size_t> plan() override {
    // Nothing varies: the items stand in row order, which is the order.
    if (top_ == 0) return {};
    // Each worker's items of a part go after those of the workers before it: the pass
    // keeps the row order of equal digits.
    std::vector<std::size_t> sizes;
    std::uint32_t at = 0;
    for (std::size_t p = 0; p < kTopParts; ++p) {
      const std::uint32_t start = at;
      for (unsigned t = 0; t < workers_; ++t) {
        std::uint32_t& c = counts_[t * kTopParts + p];
        const std::uint32_t size = c;
        c = at;
        at += size;
      }
      if (at > start) {
        parts_.push_back({start, at});
        sizes.push_back(at - start);
      }
    }
    return sizes;
  }

  void spread(unsigned t) override {
    if (top_ == 0) return;
    const auto [from, to] = share(n_, t, workers_);
    std::uint32_t* place = counts_.data() + t * kTopParts;
    const unsigned mask = static_cast<unsigned>(kTopParts - 1);
    for (std::size_t i = from; i < to; ++i)
      spare_[place[digit_of<W>(items_[i], shift_, mask)]++] = items_[i];
  }

  void sort(std::size_t k) override {
    const auto [from, to] = parts_[k];
    if (sort_part<W>(spare_, items_.get(), from, to, shift_) == spare_)
      std::copy(spare_ + from, spare_ + to, items_.get() + from);
  }

  void decode(unsigned t) override {
    // The keys are written over the spare items: the sorted ones are in their own array.
    const auto [from, to] = share(n_, t, workers_);
    for (std::size_t i = from; i < to; ++i)
      code_.decode(code_of<W>(items_[i]), keys_.data() + i * ks_);
  }

  void finish() override {
    // The row numbers are gathered at the start of the items' own memory (each one before
    // the item it comes from), whose other pages go before the numbers are copied out: the
    // row numbers are never held with all of the items.
    auto* gathered = reinterpret_cast<std::uint32_t*>(items_.get());
    for (std::size_t i = 0; i < n_; ++i) {
      const std::uint32_t row = items_[i].row;
      gathered[i] = row;
    }
    own_spare_.reset();
    items_.keep_front(n_ * sizeof(std::uint32_t));
    rows_.resize(n_);
    if (n_ > 0) std::memcpy(rows_.data(), gathered, n_ * sizeof(std::uint32_t));
    items_.reset();
  }

 private:
  const KeyCode& code_;
  std::size_t ks_, n_;
  KeyBytes& keys_;
  RowNumbers& rows_;
  unsigned workers_;
  int top_, shift_;  // the bits of the first pass, and the bits below them
  SystemBuffer<Item<W>> items_;
  std::unique_ptr<SystemBuffer<Item<W>>> own_spare_;
  Item<W>* spare_;
  // Per worker and part: the items of the worker's share in the part, then where the next
  // of them goes.
  std::vector<std::uint32_t> counts_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> parts_;
};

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
void sort_as_records(KeyBytes& keys, RowNumbers& rows) {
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
void sort_by_permutation(KeyBytes& keys, RowNumbers& rows) {
  const std::size_t n = rows.size();
  const std::size_t ks = keys.size() / std::max<std::size_t>(n, 1);
  std::iota(rows.begin(), rows.end(), 1u);
  std::sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
    int c = std::memcmp(keys.data() + (a - 1) * ks, keys.data() + (b - 1) * ks, ks);
    return c != 0 ? c < 0 : a < b;
  });
  KeyBytes sorted(keys.size());
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(sorted.data() + i * ks, keys.data() + (rows[i] - 1) * ks, ks);
  keys.swap(sorted);
}

void sort_whole(std::size_t key_size, KeyBytes& keys, RowNumbers& rows) {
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

// Keys whose code is too long for the radix sort, sorted whole as one part by one worker.
class WholeSorter : public Sorter {
 public:
  WholeSorter(std::size_t ks, std::size_t n, KeyBytes& keys, RowNumbers& rows)
      : ks_(ks), keys_(keys), rows_(rows) {
    rows_.resize(n);
  }
  void encode(unsigned) override {}
  std::vector<std::size_t> plan() override { return {rows_.size()}; }
  void spread(unsigned) override {}
  void sort(std::size_t) override { sort_whole(ks_, keys_, rows_); }
  void decode(unsigned) override {}
  void finish() override {}

 private:
  std::size_t ks_;
  KeyBytes& keys_;
  RowNumbers& rows_;
};

// Takes the keys of every expression from the table and sorts them into keys[e], rows[e].
void sort_all(DbfFile& table, const std::vector<KeyExpression>& exprs,
              const std::vector<KeyBytes*>& keys_of, const std::vector<RowNumbers*>& rows_of) {
  const std::uint32_t n = table.row_count();
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const auto wanted = static_cast<unsigned>(std::clamp<std::size_t>(
      n / kRowsPerThread, 1, std::min(processors, kMostThreads)));
  Crew crew(wanted);
  const unsigned workers = crew.size();

  std::vector<char*> by_row;
  for (std::size_t e = 0; e < exprs.size(); ++e) {
    keys_of[e]->resize(std::size_t{n} * static_cast<std::size_t>(exprs[e].key_size()));
    rows_of[e]->clear();
    by_row.push_back(keys_of[e]->data());
  }
  const std::vector<ByteRanges> ranges = take_keys(table, exprs, by_row, crew);

  std::vector<std::unique_ptr<KeyCode>> codes;
  std::vector<std::unique_ptr<Sorter>> sorters;
  for (std::size_t e = 0; e < exprs.size(); ++e) {
    const auto ks = static_cast<std::size_t>(exprs[e].key_size());
    codes.push_back(std::make_unique<KeyCode>(ks, ranges[e]));
    const KeyCode& code = *codes.back();
    KeyBytes& keys = *keys_of[e];
    RowNumbers& rows = *rows_of[e];
    if (code.bits() <= 64)
      sorters.push_back(std::make_unique<CodeSorter<2>>(code, ks, n, keys, rows, workers));
    else if (code.bits() <= 128)
      sorters.push_back(std::make_unique<CodeSorter<4>>(code, ks, n, keys, rows, workers));
    else
      sorters.push_back(std::make_unique<WholeSorter>(ks, n, keys, rows));
  }

  crew.run([&](unsigned t) {
    for (auto& s : sorters) s->encode(t);
  });
  // The parts of every expression, the largest first, so that no worker is left with a
  // large one at the end.
  struct Part {
    std::size_t sorter, k, size;
  };
  std::vector<Part> parts;
  for (std::size_t e = 0; e < sorters.size(); ++e) {
    const std::vector<std::size_t> sizes = sorters[e]->plan();
    for (std::size_t k = 0; k < sizes.size(); ++k) parts.push_back({e, k, sizes[k]});
  }
  std::stable_sort(parts.begin(), parts.end(),
                   [](const Part& a, const Part& b) { return a.size > b.size; });
  crew.run([&](unsigned t) {
    for (auto& s : sorters) s->spread(t);
  });
  std::atomic<std::size_t> next{0};
  crew.run([&](unsigned) {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < parts.size();)
      sorters[parts[i].sorter]->sort(parts[i].k);
  });
  crew.run([&](unsigned t) {
    for (auto& s : sorters) s->decode(t);
  });
  for (auto& s : sorters) s->finish();
}

}  // namespace

void sorted_keys(DbfFile& table, const KeyExpression& expr, KeyBytes& keys, RowNumbers& rows) {
  sort_all(table, {expr}, {&keys}, {&rows});
}

std::vector<SortedKeys> sorted_keys(DbfFile& table, const std::vector<KeyExpression>& exprs) {
  std::vector<SortedKeys> sorted(exprs.size());
  std::vector<KeyBytes*> keys;
  std::vector<RowNumbers*> rows;
  for (SortedKeys& s : sorted) {
    keys.push_back(&s.keys);
    rows.push_back(&s.rows);
  }
  if (!exprs.empty()) sort_all(table, exprs, keys, rows);
  return sorted;
}

}  // namespace platform
