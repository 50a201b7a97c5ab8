#include "platform/table/rows_ahead.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/file_io.h"

namespace platform {
namespace {

// The bytes of rows kept, and the most bytes of the file seen through the
// window at once. Rows wanted from all over the file are copied each alone from the window:
// reading the rows between them as well would cost a copy of most of the file per call,
// and a read per row a system call each.
constexpr std::size_t kAheadBytes = 4 * 1024 * 1024;
constexpr std::size_t kWindowBytes = 4 * 1024 * 1024;
// Wanted rows that lie next to each other in the file are read straight into their slots
// once they make a page: one copy by the kernel, and no window to map and unmap. Up to
// kRunsPerRead runs, each in its own slots, in one read.
constexpr std::uint64_t kRunBytes = 4096;
constexpr std::size_t kRunsPerRead = 128;
// Rows that come mostly in long runs (at least kRowsPerLongRun rows a run on average) are
// kept a megabyte at a time rather than the whole room: read in a few reads all the same,
// they are then still in the processor's cache when the walk comes to them.
constexpr std::size_t kRunBatchBytes = std::size_t{1} << 20;
constexpr std::size_t kRowsPerLongRun = 16;
// A window is worth its mapping when it holds at least one wanted run per this many pages.
constexpr std::size_t kPagesPerWindowRun = 8;

// A run of rows kept in one number: its first row << 32, its length less
// one, and its first slot. A row has at least two bytes (the mark and a column), so every
// slot fits; a longer run is kept as several.
constexpr int kSlotBits = 21;
constexpr std::uint64_t kSlotMask = (std::uint64_t{1} << kSlotBits) - 1;
constexpr std::uint64_t kLongestRun = std::uint64_t{1} << (32 - kSlotBits);
static_assert(kAheadBytes / 2 <= kSlotMask + 1);

std::uint64_t make_run(std::uint64_t first_row, std::size_t slot) { return first_row << 32 | slot; }
std::uint64_t run_first(std::uint64_t run) { return run >> 32; }
std::size_t run_slot(std::uint64_t run) { return static_cast<std::size_t>(run & kSlotMask); }
std::size_t run_rows(std::uint64_t run) {
  return static_cast<std::size_t>((run >> kSlotBits) & (kLongestRun - 1)) + 1;
}
std::uint64_t run_end(std::uint64_t run) { return run_first(run) + run_rows(run); }

// Sorts entries (row number << 32 | slot) by their row numbers, which are at most
// `highest`, with a radix sort of a few passes over the row number's bits; entries of equal
// rows stay in slot order.
void sort_by_row(std::vector<std::uint64_t>& entries, std::vector<std::uint64_t>& spare,
                 std::uint32_t highest) {
  constexpr int kBits = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  spare.resize(entries.size());
  std::uint64_t* from = entries.data();
  std::uint64_t* to = spare.data();
  for (int shift = 32; shift < 64 && (std::uint64_t{highest} >> (shift - 32)) != 0;
       shift += kBits) {
    std::uint32_t place[kBuckets] = {};
    for (std::size_t i = 0; i < entries.size(); ++i) ++place[(from[i] >> shift) & (kBuckets - 1)];
    std::uint32_t sum = 0;
    for (std::uint32_t& p : place) sum += std::exchange(p, sum);
    for (std::size_t i = 0; i < entries.size(); ++i)
      to[place[(from[i] >> shift) & (kBuckets - 1)]++] = from[i];
    std::swap(from, to);
  }
  if (from != entries.data()) entries.swap(spare);
}

// Reads the bytes from `at` on into `count` parts in one read, over short transfers and
// signals; false on failure or when the file ends first. The parts are used up.
bool read_parts(int fd, iovec* parts, int count, std::uint64_t at) {
  while (count > 0) {
    const ssize_t got = ::preadv(fd, parts, count, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += static_cast<std::uint64_t>(got);
    auto left = static_cast<std::size_t>(got);
    while (count > 0 && left >= parts->iov_len) {
      left -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + left;
      parts->iov_len -= left;
    }
  }
  return true;
}

}  // namespace

std::size_t RowsAhead::capacity_for(std::size_t row_length) {
  return std::max<std::size_t>(1, kAheadBytes / row_length);
}

std::size_t RowsAhead::first_run_ending_after(std::uint32_t n) const {
  // The runs are in ascending order of their first rows and their ends never fall.
  return static_cast<std::size_t>(
      std::partition_point(runs_.begin(), runs_.end(),
                           [&](std::uint64_t run) { return run_end(run) <= n; }) -
      runs_.begin());
}

std::size_t RowsAhead::slot_of(std::uint32_t n) const {
  if (next_ < count_ && rows_[next_] == n) return next_;
  const std::size_t i = first_run_ending_after(n);
  if (i == runs_.size() || run_first(runs_[i]) > n) return count_;
  return run_slot(runs_[i]) + static_cast<std::size_t>(n - run_first(runs_[i]));
}

void RowsAhead::fetch(const FileRows& file, const std::uint32_t* rows, std::size_t count) {
  file_ = file;
  count_ = next_ = 0;
  runs_.clear();
  // The buffers are taken whole at the first call, rather than grown call by call.
  const auto len = file_.row_length;
  const std::size_t capacity = capacity_for(len);
  if (!bytes_) {
    bytes_.reset(new char[capacity * len]);
    rows_.resize(capacity);
    runs_.reserve(capacity);
    spare_.reserve(capacity);
    pieces_.reserve(capacity);
  }
  // The rows in slots in the walk's order, taken as runs: rows that follow each other in
  // the file in consecutive slots. Rows stored in index order make long runs.
  const std::size_t run_batch = std::max<std::size_t>(1, kRunBatchBytes / len);
  bool in_order = true;  // each run begins at or after the end of the one before
  std::uint64_t last_end = 0;
  for (std::size_t i = 0; i < count && count_ < capacity; ++i) {
    const std::uint32_t n = rows[i];
    if (n < 1 || n > file_.row_count) continue;
    if (n == last_end && run_rows(runs_.back()) < kLongestRun) {
      runs_.back() += std::uint64_t{1} << kSlotBits;
    } else {
      if (n < last_end) in_order = false;
      runs_.push_back(make_run(n, count_));
    }
    last_end = std::uint64_t{n} + 1;
    rows_[count_++] = n;
    if (count_ == run_batch && runs_.size() * kRowsPerLongRun <= count_) break;
  }
  if (!in_order) {
    sort_by_row(runs_, spare_, file_.row_count);
    // Runs that overlap (a row asked for twice) are taken row by row, so that the runs'
    // ends never fall, as finding a row needs.
    bool ends_fall = false;
    for (std::size_t i = 1; i < runs_.size(); ++i)
      ends_fall |= run_end(runs_[i]) < run_end(runs_[i - 1]);
    if (ends_fall) {
      runs_.clear();
      for (std::size_t slot = 0; slot < count_; ++slot)
        runs_.push_back(make_run(rows_[slot], slot));
      sort_by_row(runs_, spare_, file_.row_count);
    }
  }
  // Runs that follow each other in the file without a gap, when they make at least a page,
  // are read in one read straight into their slots; the others are left to the windows.
  auto group_end = [&](std::size_t i) {
    std::size_t end = i + 1;
    while (end < runs_.size() && end - i < kRunsPerRead &&
           run_first(runs_[end]) == run_end(runs_[end - 1]))
      ++end;
    return end;
  };
  auto long_group = [&](std::size_t i, std::size_t end) {
    return (run_end(runs_[end - 1]) - run_first(runs_[i])) * len >= kRunBytes;
  };
  bool any_long = false;
  for (std::size_t i = 0; i < runs_.size();) {
    const std::size_t end = group_end(i);
    if (long_group(i, end)) {
      read_runs(i, end);
      any_long = true;
    }
    i = end;
  }
  const std::uint64_t* scattered = runs_.data();
  std::size_t scattered_count = runs_.size();
  if (any_long) {
    spare_.clear();
    for (std::size_t i = 0; i < runs_.size();) {
      const std::size_t end = group_end(i);
      if (!long_group(i, end)) spare_.insert(spare_.end(), runs_.data() + i, runs_.data() + end);
      i = end;
    }
    scattered = spare_.data();
    scattered_count = spare_.size();
  }
  // Windows of the file from the page of a run to the last run that ends within the
  // window's size. A window holding fewer runs than an eighth of its pages costs more to
  // map and unmap than a read of each run: its runs are read instead.
  auto offset_of = [&](std::uint64_t row) { return file_.header_length + (row - 1) * len; };
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  for (std::size_t i = 0; i < scattered_count;) {
    const std::uint64_t base = offset_of(run_first(scattered[i])) / page * page;
    std::size_t end = i + 1;
    while (end < scattered_count && offset_of(run_end(scattered[end])) - base <= kWindowBytes)
      ++end;
    const auto bytes = static_cast<std::size_t>(offset_of(run_end(scattered[end - 1])) - base);
    if ((end - i) * kPagesPerWindowRun < (bytes + page - 1) / page ||
        !fetch_window(scattered + i, end - i, base, bytes))
      fetch_by_reads(scattered + i, end - i);
    i = end;
  }
  // The rows left out are read one by one when asked for.
  if (!left_out_) return;
  left_out_ = false;
  std::size_t kept = 0;
  for (const std::uint64_t run : runs_)
    if (rows_[run_slot(run)] != 0) runs_[kept++] = run;
  runs_.resize(kept);
}

void RowsAhead::leave_out(std::uint64_t run) {
  left_out_ = true;
  std::fill_n(rows_.begin() + static_cast<std::ptrdiff_t>(run_slot(run)), run_rows(run), 0u);
}

void RowsAhead::read_runs(std::size_t from, std::size_t to) {
  const auto len = file_.row_length;
  iovec parts[kRunsPerRead];
  int count = 0;
  for (std::size_t i = from; i < to; ++i) {
    parts[count++] = {bytes_.get() + run_slot(runs_[i]) * len, run_rows(runs_[i]) * len};
  }
  const std::uint64_t at = file_.header_length + (run_first(runs_[from]) - 1) * len;
  if (read_parts(file_.fd, parts, count, at)) return;
  // A file cut short: each run read alone, and those that cannot be are left out.
  fetch_by_reads(runs_.data() + from, to - from);
}

bool RowsAhead::fetch_window(const std::uint64_t* runs, std::size_t count, std::uint64_t base,
                             std::size_t bytes) {
  // Only a file that still holds the whole window is seen through it: a page beyond the
  // end would stop the program rather than fail a read.
  struct stat st {};
  if (::fstat(file_.fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < base + bytes)
    return false;
  void* window = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, file_.fd, static_cast<off_t>(base));
  if (window == MAP_FAILED) return false;
  const auto len = file_.row_length;
  pieces_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    char* to = bytes_.get() + run_slot(runs[i]) * len;
    const std::uint64_t at = file_.header_length + (run_first(runs[i]) - 1) * len - base;
    for (std::size_t k = 0, rows = run_rows(runs[i]); k < rows; ++k)
      pieces_.push_back({to + k * len, at + k * len});
  }
  // A file shortened by another process after the check above is read the ordinary way,
  // where a row that is gone is a failure for the error dialog.
  const bool copied =
      copy_from_mapping(static_cast<const char*>(window), pieces_.data(), pieces_.size(), len);
  ::munmap(window, bytes);
  return copied;
}

void RowsAhead::fetch_by_reads(const std::uint64_t* runs, std::size_t count) {
  const auto len = file_.row_length;
  for (std::size_t i = 0; i < count; ++i) {
    if (!read_at(file_.fd, bytes_.get() + run_slot(runs[i]) * len, run_rows(runs[i]) * len,
                 file_.header_length + (run_first(runs[i]) - 1) * len))
      leave_out(runs[i]);
  }
}

void RowsAhead::overwrite(std::uint32_t first, std::uint32_t count, const char* rows) {
  const std::uint64_t len = file_.row_length;
  const std::uint64_t last = std::uint64_t{first} + count;
  for (std::size_t i = first_run_ending_after(first);
       i < runs_.size() && run_first(runs_[i]) < last; ++i) {
    const std::uint64_t run = runs_[i];
    const std::uint64_t lo = std::max<std::uint64_t>(run_first(run), first);
    const std::uint64_t hi = std::min(run_end(run), last);
    std::memcpy(bytes_.get() + (run_slot(run) + (lo - run_first(run))) * len,
                rows + (lo - first) * len, static_cast<std::size_t>((hi - lo) * len));
  }
}

void RowsAhead::release() {
  rows_.clear();
  rows_.shrink_to_fit();
  runs_.clear();
  runs_.shrink_to_fit();
  spare_.clear();
  spare_.shrink_to_fit();
  bytes_.reset();
  count_ = next_ = 0;
}

}  // namespace platform
