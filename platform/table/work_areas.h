// The numbered work areas (1 to kAreas), each holding at most one open table, one of them
// selected (the current work area; area 1 at the start). Also the engine's settings for
// the whole run: hiding deleted rows, and soft seek.
//
// Every table is opened for reading and writing and exclusively. A refusal because another
// process holds the file sets the in-use indication and raises no error; every other open
// failure throws TableError for the error dialog.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace platform {

class WorkAreas {
 public:
  static constexpr int kAreas = 250;

  explicit WorkAreas(Clock clock = {});
  ~WorkAreas();
  WorkAreas(const WorkAreas&) = delete;
  WorkAreas& operator=(const WorkAreas&) = delete;

  // The current work area's number.
  int selected() const { return selected_; }
  // Selects work area n (1 to kAreas); 0 selects the lowest-numbered free one. Throws
  // TableError when n is outside, or 0 with every area in use.
  void select(int n);
  // The lowest-numbered work area with no table open, 0 when none is free.
  int lowest_free() const;

  // The table open in the current work area (or area n), or nullptr.
  Table* current() const { return areas_[static_cast<std::size_t>(selected_ - 1)].get(); }
  Table* in(int n) const;
  // The current work area's table; throws TableError when none is open there.
  Table& table() const;

  // Opens the table in the current work area, closing first what is open there (with its
  // index files) and clearing the in-use indication. True: open, first row current, no
  // index. False: another process holds the file; the in-use indication is set and the
  // area stays empty. Throws TableError when the file is missing or not a valid table (the
  // area stays empty). A name without extension gets ".dbf".
  bool open(const std::string& name);
  // The in-use indication of the last open.
  bool in_use() const { return in_use_; }
  // Whether that file is one that an open table holds: the table's own or an index file.
  bool holds_file(const FileId& id) const;

  // Closes the table of the current work area (or of area n), or all of them. The work
  // area stays selected. Throw TableError when a final write fails (the files are let go).
  void close();
  void close(int n);
  void close_all();
  // Closes the table of area n and removes its file (Table::close_and_remove()): a table
  // given up half-written. The area is free afterwards.
  void close_and_remove(int n);

  // Creates a table from a column list under the name (".dbf" added when it has no
  // extension), emptying an existing file, and closes it again; no work area changes.
  // Throws CreateError.
  void create(const std::string& name, const std::vector<ColumnSpec>& columns) const;

  // Rows marked deleted hidden from going to the first row, skipping and seeking, in every
  // table, open now or later.
  bool hide_deleted() const { return hide_deleted_; }
  void set_hide_deleted(bool on);
  // The soft-seek setting for seek(key) below.
  void set_soft_seek(bool on) { soft_seek_ = on; }
  // Seeks in the current table with the soft-seek setting. Throws TableError when no
  // table is open or it has no active index.
  bool seek(std::string_view key) { return table().seek(key, soft_seek_); }

 private:
  std::array<std::unique_ptr<Table>, kAreas> areas_;
  int selected_ = 1;
  bool in_use_ = false;
  bool hide_deleted_ = false;
  bool soft_seek_ = false;
  Clock clock_;
};

}  // namespace platform
