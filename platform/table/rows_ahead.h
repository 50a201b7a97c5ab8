// The rows of a table file that a walk in an index order is about to visit, fetched ahead
// of it: `rows` in the order of the walk, scattered over the file, are fetched in one pass
// in row order without the rows between them (rows that lie next to each other, a page of
// them or more, with one read into their slots; the others each alone, through a window
// onto the file of a few megabytes at a time), and kept in the order of the walk until the
// next fetch. At most capacity_for() rows are kept (the rest are left out), so the memory
// is bounded whatever the table's size; rows that come in long runs are kept about a
// megabyte at a time, so that they are still in the processor's cache when the walk comes
// to them. Never fails: rows that cannot be fetched (a file cut short by another program)
// are left out, for the table to read one by one and report. The rows' marks are not
// looked at here: the table checks them as it serves each row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/table/mapped_copy.h"

namespace platform {

class RowsAhead {
 public:
  // Where the rows stand in the file: `row_count` rows of `row_length` bytes from
  // `header_length` on, read through `fd`.
  struct FileRows {
    int fd = -1;
    std::uint64_t header_length = 0;
    std::size_t row_length = 0;
    std::uint32_t row_count = 0;
  };

  // The most rows kept at once: about 4 MB of rows.
  static std::size_t capacity_for(std::size_t row_length);

  // Fetches `rows` (row numbers, in the order of the walk; those outside the file are
  // passed over), in place of the rows kept before.
  void fetch(const FileRows& file, const std::uint32_t* rows, std::size_t count);

  // The bytes of row n when it is the walk's next row, else nullptr.
  const char* next_if(std::uint32_t n) const {
    return next_ < count_ && rows_[next_] == n ? bytes_.get() + next_ * file_.row_length : nullptr;
  }
  // The bytes of row n when it is kept, else nullptr.
  const char* find(std::uint32_t n) const {
    const std::size_t slot = slot_of(n);
    return slot < count_ ? bytes_.get() + slot * file_.row_length : nullptr;
  }
  // The walk goes on after the row at `row` (given by next_if() or find()).
  void walk_on_after(const char* row) {
    next_ = static_cast<std::size_t>(row - bytes_.get()) / file_.row_length + 1;
  }
  // Whether row n is kept.
  bool holds(std::uint32_t n) const {
    return (next_ < count_ && rows_[next_] == n) || slot_of(n) < count_;
  }
  bool empty() const { return count_ == 0; }

  // Puts `count` rows from row `first` (row_length bytes each), just written to the file,
  // over their kept copies.
  void overwrite(std::uint32_t first, std::uint32_t count, const char* rows);
  // Keeps no rows.
  void clear() {
    count_ = next_ = 0;
    runs_.clear();
  }
  // Keeps no rows and gives the memory back.
  void release();

 private:
  // The slot of row n, or count_.
  std::size_t slot_of(std::uint32_t n) const;
  // The first of runs_ whose run ends after row n (the first that may hold it).
  std::size_t first_run_ending_after(std::uint32_t n) const;
  // Reads the runs runs_[from, to), which follow each other in the file without a gap, in
  // one read; when that fails, each alone (those that cannot be read are left out).
  void read_runs(std::size_t from, std::size_t to);
  // Fetches the `count` runs from `runs`, which lie within `bytes` bytes of the file from
  // the page at `base`; false when they cannot be (they are then left out).
  bool fetch_window(const std::uint64_t* runs, std::size_t count, std::uint64_t base,
                    std::size_t bytes);
  // Reads each of the `count` runs from `runs` alone; those that cannot be are left out.
  void fetch_by_reads(const std::uint64_t* runs, std::size_t count);
  // Marks the rows of a run as not kept.
  void leave_out(std::uint64_t run);

  FileRows file_;
  // The rows kept, in the order of the walk: their numbers (0 for a row left out) and
  // their bytes (row_length each, in slots of room for capacity_for() rows); the walk's
  // next slot; and the kept rows as runs (rows that follow each other in the file, in
  // consecutive slots; each its first row, length and first slot in one number), in
  // ascending order of their first rows, their ends never falling (runs that would overlap
  // are taken row by row), for rows asked for out of the walk's order and for writes.
  std::vector<std::uint32_t> rows_;
  std::unique_ptr<char[]> bytes_;
  std::size_t count_ = 0, next_ = 0;
  std::vector<std::uint64_t> runs_, spare_;
  bool left_out_ = false;  // rows left out by the fetch under way
  // The copies that fetch_window() makes out of its window.
  std::vector<MappedPiece> pieces_;
};

}  // namespace platform
