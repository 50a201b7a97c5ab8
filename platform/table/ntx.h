// An NTX index file of a table (its layout: docs/ntx.md): a B-tree of 1024-byte pages whose
// keys are the concatenation of some columns at their full width, in ascending order of
// their bytes, equal keys in row-number order. Every row of the table is in it, deleted
// ones included.
//
// The index is held in memory as its keys in order, with their row numbers; the file is
// held open and locked exclusively while the index is open, and written in one pass when
// the index is built (and again on closing when rows were appended or key columns written
// in the meantime). Each write makes a whole new file under a temporary name beside it,
// which takes the index's name only when complete: an index file is whole or absent. A
// file under that name that another process holds is never replaced, and a symbolic link
// there is replaced by the new file, never written through.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/table/dbf.h"

namespace platform {

struct SortedKeys;

// An allocator whose vectors leave the elements they grow by as they come, not zero-filled:
// the buffers of an index's keys and row numbers are sized and then written whole.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <class U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The keys of an index one after the other (key_size bytes each), and their row numbers.
using KeyBytes = std::vector<char, UninitializedAllocator<char>>;
using RowNumbers = std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>>;

// A key text such as "orcamento+nordem+composicao": column names joined by "+", in any
// case, with blanks around them allowed. Character, numeric, float and date columns may
// take part; each contributes its bytes as stored, at full width.
class KeyExpression {
 public:
  // Throws TableError when a name is not a column of the table, a column cannot be part
  // of a key, or the key is longer than 250 bytes.
  static KeyExpression parse(std::string_view text, const std::vector<Column>& columns);

  const std::string& text() const { return text_; }
  int key_size() const { return key_size_; }
  // 0, or the decimals of a key that is one numeric column.
  int decimals() const { return decimals_; }
  // The key of a row (row_length bytes) into `out` (key_size bytes).
  void key_of(const char* row, char* out) const;
  std::string key_of(const char* row) const;
  // Whether column number i (in the table's column list) is part of the key.
  bool uses_column(std::size_t i) const;

 private:
  struct Part {
    std::size_t column;
    int offset, width;
  };
  // Columns that follow each other in the row, copied as one.
  struct Run {
    std::size_t offset, width;
  };
  std::string text_;
  std::vector<Part> parts_;
  std::vector<Run> runs_;
  int key_size_ = 0;
  int decimals_ = 0;
};

// The largest number of keys that one page holds for a key size.
int ntx_max_keys(int key_size);

// Writes a complete index file for n keys in order into fd (from offset 0): the header,
// then the pages, leaves first and the root last, streamed in large writes. key_at(i) gives
// key_size bytes, row_at(i) the row number of position i. Returns false when a write fails
// (errno tells why).
bool write_ntx_file(int fd, const KeyExpression& expr, std::size_t n, const char* keys,
                    const std::uint32_t* rows, unsigned update_counter = 1);

class NtxIndex {
 public:
  // Builds the index of every row of the table and writes its file, created or
  // overwritten. Throws CreateError when the file cannot be created or written or another
  // process holds it; TableError when the table cannot be read or the key text is not
  // valid for it.
  // With `sorted`, the keys of every row already sorted on this key text (key_sort.h),
  // which the index takes, rather than reading the table.
  static std::unique_ptr<NtxIndex> build(const std::string& path, std::string_view key_text,
                                         DbfFile& table, SortedKeys* sorted = nullptr);

  // Opens an index file of the table (found by its name in any letter case), reads and
  // checks its whole tree. Throws TableError
  // when it is missing, held by another process, not a valid index, does not belong to
  // this table (its key text names other columns, or a row number beyond the table), or is
  // out of order.
  static std::unique_ptr<NtxIndex> open(const std::string& name, const DbfFile& table);

  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  // Opens again an index file that `held` holds, reading and checking it as open() does,
  // without letting the file go in between. Throws TableError as open() does (the file is
  // then let go).
  static std::unique_ptr<NtxIndex> reopen(std::unique_ptr<NtxIndex> held, const DbfFile& table);

  // Builds the index again from every row of the table on the key text, into the file it
  // holds (the file is never let go meanwhile). Throws as build() does.
  void rebuild(std::string_view key_text, DbfFile& table, SortedKeys* sorted = nullptr);

  // Writes the file again when the order changed since it was written; the file stays
  // held. Throws TableError when that write fails.
  void flush();
  // Writes the file as flush() does, and lets it go, once the file it replaced is let go
  // too. Throws TableError when that write fails; the file is let go all the same.
  void close();

  // Whether the name (in any letter case) stands for the file this index holds.
  bool is_file(const std::string& name) const;
  // Whether the file this index holds is that one.
  bool is_file(const FileId& id) const;

  const std::string& path() const { return path_; }
  const KeyExpression& expression() const { return expr_; }
  std::size_t size() const { return rows_.size(); }
  std::string_view key_at(std::size_t pos) const {
    const auto ks = static_cast<std::size_t>(expr_.key_size());
    return std::string_view(keys_.data() + pos * ks, ks);
  }
  std::uint32_t row_at(std::size_t pos) const { return rows_[pos]; }

  // The first position whose key, cut to the length of `prefix`, is not below it (size()
  // when none). A prefix longer than the key is cut to the key size.
  std::size_t lower_bound(std::string_view prefix) const;
  // The position of the entry (key, row), or size() when it is not there.
  std::size_t find(std::string_view key, std::uint32_t row) const;
  // Adds an entry after the equal keys of lower rows; removes one.
  void insert(std::string_view key, std::uint32_t row);
  void erase(std::size_t pos);

 private:
  NtxIndex(std::string path, int fd, KeyExpression expr);
  std::size_t upper_position(std::string_view key, std::uint32_t row) const;
  // Reads and checks the whole file on fd, which is locked and becomes the index's own.
  static std::unique_ptr<NtxIndex> read_locked(const std::string& path, int fd,
                                               const DbfFile& table);
  // Fills the keys from the table (or takes them sorted) and writes the whole file;
  // `owned` is a descriptor of the file under the name that this copy holds, or -1.
  void fill_and_write(DbfFile& table, int owned, SortedKeys* sorted);
  // Writes the whole file under a temporary name and gives it the index's name, replacing
  // the file there only when this copy holds it (`owned`, or locked now); the new file is
  // held from then on and the one held before is let go. 0, or an errno value
  // (EWOULDBLOCK while another process holds the file under the name).
  int write_whole_file(unsigned update_counter, int owned);
  [[noreturn]] static void throw_build_error(const std::string& path, int err);
  // Closes the descriptor of a file just replaced under its name. That last close frees
  // the file's blocks, which can wait on the disk for a while: it is done on a thread of
  // its own while the program goes on (here, when no thread can be had), joined before the
  // next such close and when the index closes.
  void let_go_of_replaced(int fd);
  void wait_for_closer();

  std::string path_;
  int fd_ = -1;
  KeyExpression expr_;
  KeyBytes keys_;     // size() keys of key_size bytes, in order
  RowNumbers rows_;   // their row numbers
  unsigned update_counter_ = 1;
  bool changed_ = false;
  std::thread closer_;  // letting go of the file replaced last, or not joinable
};

}  // namespace platform
