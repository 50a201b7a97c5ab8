// A DBF table file: its header and column list, its rows as raw bytes, and the safe ways
// of changing it. The file is held open for reading and writing with an exclusive advisory
// lock (flock) while this object lives, so two copies of the program exclude each other.
//
// Layout (little-endian): a 32-byte header (version, date of the last header write, row
// count, header length, row length), one 32-byte descriptor per column, the byte 0x0D, the
// rows (a mark byte, '*' for deleted and ' ' otherwise, then the columns at their widths),
// and the end-of-file mark 0x1A after the last row.
//
// Writing never leaves a torn file: a row is written whole in one write (several rows in
// one write from a row boundary to a row boundary); an appended row
// is written together with the end-of-file mark behind it before the header counts it.
//
// A table is written only while its rows are known to be in step with its header: opening
// checks the header length against the column list and the file size against the row count
// (the end-of-file mark may follow the rows, nothing else); every read checks the rows' mark
// bytes (a blank or "*"), and one bad mark stops every later write. A row is always read
// before it is written (a field write goes through the current row, a column write over a
// run reads the run first), so no write lands on a row out of step. Before every write, the
// header's date and row count at closing included, the name must still stand for the file
// opened and the file's size must still agree with the header: a table removed or replaced
// by another file under its name, or cut short or grown by another program, is a TableError
// and nothing is written, not a write into a file nobody will see or at offsets that no
// longer hold its rows.
//
// Reading costs a system call per read, so rows are read in blocks where the next rows are
// known: a scan in row order reads 64 KB ahead, and a walk in an index order over rows
// stored in another order hands the rows it will visit next to read_ahead(), which fetches
// those rows alone, in row order: rows next to each other in the file with one read
// straight into their place, scattered rows through a window onto the file. Both keep a
// bounded number of rows, kept in step with every write through this object.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/file_id.h"
#include "platform/table/rows_ahead.h"

namespace platform {

using Clock = std::function<std::time_t()>;

// A column of a table as the file declares it.
struct Column {
  std::string name;  // as stored (at most 10 characters)
  char type = 'C';   // 'C' character, 'N' numeric, 'F' float, 'D' date, 'L' logical, others raw
  int width = 0;
  int decimals = 0;
  int offset = 0;  // first byte within the row (byte 0 is the deleted mark)
};

// A column for creating a table.
struct ColumnSpec {
  std::string name;  // 1 to 10 letters, digits or '_', starting with a letter
  char type = 'C';   // 'C' (1 to 65535 wide), 'N' or 'F' (1 to 20), 'D' (8), 'L' (1)
  int width = 0;
  int decimals = 0;  // 'N'/'F' only; 0, or at most width - 2
};

struct DbfHeader {
  std::uint8_t version = 0x03;
  std::uint32_t row_count = 0;
  int header_length = 0;
  int row_length = 0;
  std::vector<Column> columns;
};

// Parses and checks a table header. `bytes` are the first bytes of the file (all of the
// header when the file has them), `file_size` the file's size. Throws TableError naming
// `name` when the file is not a valid table: too short, unknown version, no columns, a
// column list without its end mark within the header length, a bad column, lengths that do
// not add up, or a file size other than the rows it declares, with or without one byte for
// the end-of-file mark. The bytes between the end mark and the header length are reserved
// padding, whatever they hold: the rows begin at the header length.
DbfHeader parse_dbf_header(std::string_view bytes, std::uint64_t file_size,
                           const std::string& name);

// The file name with ".dbf" added when it has no extension.
std::string with_default_extension(const std::string& name, std::string_view extension);

class DbfFile {
 public:
  // Opens the file, found by its name in any letter case (platform/base/file_lookup.h), for
  // reading and writing and locks it exclusively. Returns nullptr when
  // another process (or another open of this one) holds the lock: the in-use indication.
  // Throws TableError when the file is missing, cannot be opened for reading and writing,
  // or is not a valid table (see above). The clock dates the header when it is written
  // again.
  static std::unique_ptr<DbfFile> open_exclusive(const std::string& name, Clock clock = {});

  // Creates the table, or empties the file when it exists: header, column list, end of
  // the column list and the end-of-file mark, dated `today`; then closes it. A symbolic
  // link under the name is replaced by the new table, never written through. Throws
  // CreateError when the file cannot be created or written, or is held by another process;
  // std::invalid_argument for a column list that is not valid (a programming error). A file
  // it began to write and could not finish is removed.
  static void create(const std::string& path, const std::vector<ColumnSpec>& columns,
                     std::time_t today);

  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  // Writes the header's date again when rows were written or appended, and lets the file go.
  // Throws TableError when that write fails or the file may no longer be written (see
  // check_writable(); a file that a read found damaged, or the last write found out of
  // step, is left as it is without a second report); the file is let go all the same.
  void close();
  // Lets the file go without writing to it again and removes it, as long as its name still
  // stands for the file opened (another file put there stays). Never throws.
  void close_and_remove();

  // Throws TableError unless the table may be written now: open, not found damaged, its
  // name still standing for the file opened, and the file's size still that of the rows its
  // header declares (with or without the end-of-file mark). Every write checks this first.
  void check_writable();

  const std::string& path() const { return path_; }
  // Whether the file opened is that one.
  bool is_file(const FileId& id) const {
    return id.device == identity_.device && id.inode == identity_.inode;
  }
  const DbfHeader& header() const { return header_; }
  const std::vector<Column>& columns() const { return header_.columns; }
  std::uint32_t row_count() const { return header_.row_count; }
  int row_length() const { return header_.row_length; }

  // Row n (1 to row_count) into `out` (row_length bytes). Throws TableError on failure
  // and for a row without its mark, after which every write throws TableError.
  void read_row(std::uint32_t n, char* out) {
    // The next row of a walk, read ahead: served here, without a call per row.
    if (const char* row = ahead_.next_if(n); row && !in_cache(n)) {
      const auto len = static_cast<std::size_t>(header_.row_length);
      if (row[0] != ' ' && row[0] != '*') check_marks(n, 1, row);
      std::memcpy(out, row, len);
      // The walk's next row, fetched into the processor's cache while this one is used.
      for (std::size_t at = 0; at < len && at < 256; at += 64) __builtin_prefetch(row + len + at);
      ahead_.walk_on_after(row);
      return;
    }
    read_other_row(n, out);
  }
  // `count` rows from row `first` in one read, into `out`. Several threads may read rows
  // at once, while nothing else is done with the table.
  void read_rows(std::uint32_t first, std::uint32_t count, char* out);
  // Reads ahead the rows that a walk in an index order is about to visit, `rows` in the
  // order of the walk, in place of the rows kept before (platform/table/rows_ahead.h: bounded
  // memory, each row fetched alone in one pass in row order); read_row() serves them
  // without a read, the next row of the walk at once, checking each row's mark as it serves
  // it. Never throws for the file: rows that cannot be fetched (a file cut short by another
  // program) are read one by one when asked for, which reports the failure.
  void read_ahead(const std::uint32_t* rows, std::size_t count);
  // Whether row n is among the rows kept by read_ahead() or by the read-ahead of a scan.
  bool has_ahead(std::uint32_t n) const { return in_cache(n) || ahead_.holds(n); }
  // The most rows that read_ahead() keeps: about 4 MB of rows.
  std::size_t ahead_capacity() const;
  // Replaces row n (1 to row_count) with `row` in one write.
  void write_row(std::uint32_t n, const char* row);
  // Replaces `count` rows from row `first` with `rows` (row_length bytes each) in one write
  // that begins and ends on a row boundary.
  void write_rows(std::uint32_t first, std::uint32_t count, const char* rows);
  // Appends `count` rows (row_length bytes each) with the end-of-file mark behind them in
  // one write, then counts them in the header. Returns the number of the first new row.
  std::uint32_t append_rows(const char* rows, std::uint32_t count);
  // A row of blanks, not deleted.
  std::string blank_row() const;

 private:
  DbfFile(std::string path, int fd, DbfHeader header, Clock clock);
  void write_header_fields(bool with_date);
  // Throws TableError, and stops every later write, unless each of `count` rows from row
  // `first` begins with its mark.
  void check_marks(std::uint32_t first, std::uint32_t count, const char* rows);
  // Whether row n is among the rows of the read-ahead of a scan.
  bool in_cache(std::uint32_t n) const {
    return n >= cache_first_ && n < cache_first_ + cache_count_;
  }
  // read_row() for a row other than the next one of a walk.
  void read_other_row(std::uint32_t n, char* out);

  std::string path_;
  int fd_ = -1;
  DbfHeader header_;
  Clock clock_;
  bool changed_ = false;
  // A row read without its mark: nothing more is written. Set by read_rows(), which may
  // run in several threads at once.
  std::atomic<bool> damaged_{false};
  // The file opened, which the name must still stand for when a row is written.
  struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
  } identity_;
  // The last check_writable() found the file removed, replaced, or of a size other than
  // the header's.
  bool out_of_step_ = false;
  // Rows read ahead: cache_count_ rows from cache_first_.
  std::vector<char> cache_;
  std::uint32_t cache_first_ = 0, cache_count_ = 0;
  // Rows kept by read_ahead().
  RowsAhead ahead_;
};

}  // namespace platform
