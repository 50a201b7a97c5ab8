// A table opened from a DBF file, with its open index files and a current row.
//
// Rows are numbered from 1; the end of the table is row count + 1, where every column
// reads blank (and 0). Row count includes deleted rows. While the hide-deleted setting is
// on, rows marked deleted are passed over by going to the first or last row, skipping and
// seeking (and by the first row that an index build or opening makes current), never by
// going to a row by its number.
//
// The active order is one of the open indexes (numbered from 1) or row-number order (0).
// Column names are matched in any case. Every write goes to the file at once, the whole row
// in one write (a run of whole rows in one write for write_numbers); open indexes follow
// appended rows and written key columns.
//
// A walk forward in an index order, after a few steps, hands the rows of the next index
// positions to DbfFile::read_ahead(), so that rows stored in another order are not read one
// system call each.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/table/dbf.h"
#include "platform/table/ntx.h"

namespace platform {

class Table {
 public:
  // Opens the file for reading and writing, excluding every other process, with no index
  // and the first row current. Returns nullptr when another process holds it (the in-use
  // indication); throws TableError (for the error dialog) when the file is missing or is
  // not a valid table.
  static std::unique_ptr<Table> open_exclusive(const std::string& name, bool hide_deleted = false,
                                               Clock clock = {});

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Closes the index files and the table. Throws TableError when a final write fails or the
  // table may no longer be written (DbfFile::close()); the files are let go all the same.
  void close();
  // Removes the table's file as DbfFile::close_and_remove() does, then closes the index
  // files. Throws TableError when an index file's final write fails.
  void close_and_remove();

  const std::string& file_name() const { return file_->path(); }
  // Whether that file is the table's, or one of its index files (open or held).
  bool holds_file(const FileId& id) const;
  const std::vector<Column>& columns() const { return file_->columns(); }
  // The column of that name (any case), or nullptr.
  const Column* column(std::string_view name) const;
  // The same, throwing TableError when the table has no such column.
  const Column& column_or_throw(std::string_view name) const;
  bool has_column(std::string_view name) const { return column(name) != nullptr; }

  void set_hide_deleted(bool on) { hide_deleted_ = on; }
  bool hide_deleted() const { return hide_deleted_; }

  // --- position ---
  std::uint32_t row_number() const { return row_; }
  std::uint32_t row_count() const { return file_->row_count(); }
  bool eof() const { return row_ > row_count(); }
  // Whether the last skip backwards tried to go before the first row.
  bool bof() const { return bof_; }
  // Whether the last seek found its key.
  bool found() const { return found_; }
  bool deleted() const { return !eof() && row_buf_[0] == '*'; }

  void go_top();
  void go_bottom();
  // Goes to row n whatever its mark; a number outside 1 to row count goes to the end.
  void go_to(std::uint32_t n);
  // Moves n rows in the active order (backwards when negative). Past the last row: the
  // end. Before the first row: the first row, with bof() true. skip(0) reads the row again.
  void skip(long n = 1);
  // Looks for the first row, in the active index, whose key begins with `key` (a key
  // longer than the index key is cut to it). Found: that row, true. Not found: with
  // `soft`, the first row with a higher key, else the end; without, the end; false.
  // Throws TableError when no index is active.
  bool seek(std::string_view key, bool soft);

  // --- columns of the current row ---
  // The current row's bytes (row_length: the mark, then the columns; blanks at the end of
  // the table), valid until the next move or write; column_in() reads a column from them.
  // A report reading every row looks its columns up once and reads them here.
  std::string_view row_bytes() const { return row_buf_; }
  // The column's bytes at full width (blanks at the end of the table). Throws TableError
  // when the table has no such column.
  std::string text(std::string_view name) const;
  // The column read as a number (numeric, float: their text; others: 0 unless the text
  // reads as one).
  double number(std::string_view name) const;
  // A logical column: true for T, t, Y or y.
  bool logical(std::string_view name) const;

  // Writes text into a column: blank-padded or cut to its width. For a numeric column the
  // text is read as a number and written as one. Throws TableError at the end of the table
  // or for an unknown column; DataWidthError when a number does not fit.
  void write_text(std::string_view name, std::string_view value);
  // Writes a number into a numeric or float column with its width and decimals (the
  // fixed-width rule). Throws DataWidthError when it does not fit (nothing is written),
  // TableError for a column that is not numeric, an unknown one, or the end of the table.
  void write_number(std::string_view name, double value);
  void write_logical(std::string_view name, bool value);
  // Whether the value fits the numeric column (false for a column that is not numeric).
  bool fits(std::string_view name, double value) const;
  // Writes numbers into a numeric or float column over rows `first` to first + count - 1
  // (cut at the last row), the run read and written back whole in one write that begins
  // and ends on a row boundary. `value_for` is given the bytes of each row (row_length,
  // the mark first; column_in() reads a column) in row-number order, not those that the
  // hide-deleted setting passes over, and gives the row's new value, or nullopt to leave
  // the row as it is; with no new value at all nothing is written. Each distinct value is
  // put through the fixed-width rule once. Throws DataWidthError when a value does not fit
  // (nothing is written), TableError for a column that is not numeric, an unknown one, or
  // a failed write. Open indexes follow; the current row stays, read again.
  void write_numbers(std::string_view name, std::uint32_t first, std::uint32_t count,
                     const std::function<std::optional<double>(std::string_view row)>& value_for);
  // Reads rows `first` to first + count - 1 (cut at the last row) in one read and gives the
  // bytes of each to `each`, in row-number order, not those that the hide-deleted setting
  // passes over. The current row stays. Throws TableError when the read fails.
  void visit_rows(std::uint32_t first, std::uint32_t count,
                  const std::function<void(std::string_view row)>& each);
  // The number of rows that one write_numbers() or visit_rows() call should take: about a
  // megabyte.
  std::uint32_t rows_per_run() const;
  // A column's bytes within the bytes of a row.
  static std::string_view column_in(std::string_view row, const Column& c) {
    return row.substr(static_cast<std::size_t>(c.offset), static_cast<std::size_t>(c.width));
  }
  // Marks the current row deleted or not.
  void set_deleted(bool on);
  // Appends a blank row and makes it current.
  void append_blank();
  // Appends whole rows as stored (row-length bytes each: the mark byte, then the columns at
  // their widths) in one write, and makes the last one current; a report writing many rows
  // uses it instead of one write per row and column. Throws std::invalid_argument when the
  // bytes are not whole rows, TableError when the write fails (no row is then counted).
  void append_rows(std::string_view rows);

  // Throws TableError unless the table may be written now (DbfFile::check_writable()). Every
  // write checks it; a user action that writes several times checks it first as well, so
  // that a table that may not be written gets none of the writes.
  void check_writable() { file_->check_writable(); }

  // Locks the current row. On a table opened exclusively the lock is granted at once.
  bool lock_row() { return true; }

  // --- indexes ---
  // Builds an index file on the key text (created or overwritten), after closing the other
  // open index files; it becomes the only index and the active order, and its first row
  // becomes current. Throws CreateError when the file cannot be created, TableError when
  // the key text is not valid for the table.
  void build_index(const std::string& file, std::string_view key_text);
  // Builds index files as build_index() does one after the other, each (file, key text),
  // from one pass over the table, their keys sorted at the same time: the last one becomes
  // the only index and the active order (the others closed, as the next build closes
  // them), and its first row becomes current. Throws as build_index() does, for the first
  // file that fails (those before it are built).
  void build_indexes(const std::vector<std::pair<std::string, std::string_view>>& files);
  // Opens an index file (".ntx" added when the name has no extension) and adds it to the
  // open ones; when it is the only one it becomes the active order and its first row becomes
  // current. Throws TableError (missing, held elsewhere, not valid for this table).
  void open_index(const std::string& file);
  // Closes every open index file; the current row stays, row-number order returns. A
  // closed index file stays held (written, and locked against every other process) until
  // the table is closed, so that no other copy can build it under this one meanwhile;
  // opening or building it again takes it back.
  void close_indexes();
  std::size_t index_count() const { return indexes_.size(); }
  // The active order: 0 for row-number order, else the index's number in opening order.
  std::size_t order() const { return order_; }
  // Chooses the active order (0 to index_count()); the current row stays.
  void set_order(std::size_t n);
  const NtxIndex* index(std::size_t n) const {
    return n >= 1 && n <= indexes_.size() ? indexes_[n - 1].get() : nullptr;
  }

 private:
  Table(std::unique_ptr<DbfFile> file, bool hide_deleted);
  void load(std::uint32_t n);
  void write_column(const Column& c, std::string_view bytes);
  [[noreturn]] void throw_misfit(const Column& c, double value) const;
  bool hidden_row(std::uint32_t n);
  NtxIndex* active() const { return order_ == 0 ? nullptr : indexes_[order_ - 1].get(); }
  std::size_t position_in_active();
  void land_forward(std::size_t pos);
  void land_at_position(std::size_t pos);
  // On a walk forward in the active index, reads ahead the rows of the next positions
  // from pos (whose row has not been read ahead yet).
  void read_ahead_from(std::size_t pos);
  // Builds the index file (its keys already sorted when `sorted` is given) and makes it the
  // only open index, the other open ones closed.
  void place_index(const std::string& file, std::string_view key_text, SortedKeys* sorted);
  // The held index file that the name stands for, taken out of the held ones, or nullptr.
  std::unique_ptr<NtxIndex> take_held(const std::string& path);

  std::unique_ptr<DbfFile> file_;
  std::vector<std::unique_ptr<NtxIndex>> indexes_;
  // Index files closed while the table is open: still held, let go when the table closes.
  std::vector<std::unique_ptr<NtxIndex>> held_;
  std::size_t order_ = 0;
  bool hide_deleted_ = false;
  std::uint32_t row_ = 1;
  std::string row_buf_;
  bool bof_ = false;
  bool found_ = false;
  // The current row's position in the active index, when known.
  std::size_t pos_ = 0;
  bool pos_known_ = false;
  std::string probe_;  // a row read to test its mark
  // The row that probe_ holds, for the load that follows the test (0: none); every load
  // and every write clears it, so the copy never outlives the move that read it.
  std::uint32_t probe_row_ = 0;
  std::vector<char> run_;  // the rows of a write_numbers() or visit_rows() run
  // Steps forward in the active index since the last other move; a walk of a few steps
  // has its next rows read ahead, more of them as it goes on (a seek that looks at a row
  // or two reads none ahead).
  std::size_t walk_ = 0;
  std::size_t walk_read_ahead_ = 0;   // walk_ at the last read-ahead
  std::vector<std::uint32_t> ahead_;  // the row numbers handed to the read-ahead
};

}  // namespace platform
