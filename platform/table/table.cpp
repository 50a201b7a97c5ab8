/*
 * Keeps a current row as a byte copy over a DbfFile and moves it in row-number order or through
 * the active NtxIndex, writing each change to the file at once and keeping every open index in
 * step. Every move goes through load(), which fills row_buf_ and can reuse the probe_ copy that
 * hidden_row() has just read to test the deleted mark. pos_ caches the current row's position in
 * the active index and is dropped whenever a load or a key write could change it. A forward walk
 * in an index hands the row numbers of upcoming positions to the file's read-ahead. Indexes that
 * are closed or rebuilt move between indexes_ and held_, so each file stays held until close().
 */
#include "platform/table/table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/base/cp437.h"
#include "platform/base/failures.h"
#include "platform/base/format.h"
#include "platform/table/key_sort.h"

namespace platform {
namespace {

// Names of different lengths never match; otherwise bytes are compared after folding a to z to
// upper case, so "Nome" matches "NOME" while bytes outside a to z must match exactly.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Column names are ASCII: letters compared without their case, no locale call per byte.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// Types N and F are the only ones that write_number and write_numbers accept and that write_text
// converts through a number.
bool numeric(const Column& c) { return c.type == 'N' || c.type == 'F'; }

}  // namespace

// The name gets ".dbf" when it has no extension; a null DbfFile is passed on as nullptr, and the
// constructor then lands on the first row.
std::unique_ptr<Table> Table::open_exclusive(const std::string& name, bool hide_deleted,
                                             Clock clock) {
  auto file = DbfFile::open_exclusive(with_default_extension(name, ".dbf"), std::move(clock));
  if (!file) return nullptr;
  return std::unique_ptr<Table>(new Table(std::move(file), hide_deleted));
}

Table::Table(std::unique_ptr<DbfFile> file, bool hide_deleted)
    : file_(std::move(file)), hide_deleted_(hide_deleted) {
  // With no index yet (order_ 0), go_top walks row numbers and passes over deleted rows when
  // hide_deleted is on.
  go_top();
}

Table::~Table() {
  // A TableError escaping a destructor would end the program, so it is swallowed here; close()
  // lets go of the files before it throws.
  try {
    close();
  } catch (const TableError&) {
    // Closing while unwinding: the files are let go all the same.
  }
}

void Table::close() {
  // Only the first failure is kept, but every later step still runs, so every index and the table
  // file are let go before it is rethrown.
  std::string failure;
  try {
    // close_indexes flushes the open indexes and moves them into held_, so the loop below closes
    // them as well.
    close_indexes();
  } catch (const TableError& e) {
    failure = e.what();
  }
  for (auto& idx : held_) {
    try {
      idx->close();
    } catch (const TableError& e) {
      if (failure.empty()) failure = e.what();
    }
  }
  held_.clear();
  try {
    file_->close();
  } catch (const TableError& e) {
    if (failure.empty()) failure = e.what();
  }
  if (!failure.empty()) throw TableError(failure);
}

void Table::close_and_remove() {
  file_->close_and_remove();
  // The index files that close() finds are flushed by close_indexes and then closed through held_.
  close();  // the index files: the table's file is let go already
}

const Column* Table::column(std::string_view name) const {
  for (const Column& c : columns())
    if (same_name(c.name, name)) return &c;
  return nullptr;
}

const Column& Table::column_or_throw(std::string_view name) const {
  if (const Column* c = column(name)) return *c;
  throw TableError(cp437("A tabela ") + file_name() + cp437(" nao tem a coluna ") +
                   std::string(name) + ".");
}

// --- position ---

void Table::load(std::uint32_t n) {
  // Any load may change the row, so the cached index position is forgotten; clearing probe_row_
  // means the probe copy serves one load at most.
  pos_known_ = false;
  const bool probed = probe_row_ == n;
  probe_row_ = 0;
  // Any number outside 1 to row count, 0 included, lands at the end: a blank row and row_ = row
  // count + 1, which is what eof() tests.
  if (n >= 1 && n <= row_count()) {
    if (probed) {
      // hidden_row() has just read row n, so the read is saved; probe_ receives the old buffer,
      // which is harmless because probe_row_ is now 0.
      row_buf_.swap(probe_);  // the row the deleted-row test has just read
    } else {
      row_buf_.resize(static_cast<std::size_t>(file_->row_length()));
      file_->read_row(n, row_buf_.data());
    }
    row_ = n;
  } else {
    row_buf_ = file_->blank_row();
    row_ = row_count() + 1;
  }
}

// With hide_deleted off, nothing is read and nothing is hidden. Otherwise the row is read into
// probe_ and remembered in probe_row_, so that a load of the same row right after it reuses the
// bytes; '*' in the first byte is the deleted mark.
bool Table::hidden_row(std::uint32_t n) {
  if (!hide_deleted_) return false;
  probe_.resize(static_cast<std::size_t>(file_->row_length()));
  file_->read_row(n, probe_.data());
  probe_row_ = n;
  return probe_[0] == '*';
}

void Table::land_at_position(std::size_t pos) {
  NtxIndex* idx = active();
  if (pos < idx->size())
    load(idx->row_at(pos));
  else
    load(0);
  // A position at or past the index size is clamped to the size, the end, so that
  // position_in_active() gives the size at eof; pos_known_ is set after load() because load()
  // clears it.
  pos_ = pos < idx->size() ? pos : idx->size();
  pos_known_ = true;
}

void Table::read_ahead_from(std::size_t pos) {
  NtxIndex* idx = active();
  // A few rows at first, then twice as many as the walk has taken steps since the last
  // read-ahead (the file may keep fewer than it is given), up to what the file keeps.
  const std::size_t count =
      std::min({file_->ahead_capacity(), std::max<std::size_t>(2 * (walk_ - walk_read_ahead_), 64),
                idx->size() - pos});
  walk_read_ahead_ = walk_;
  // Reserving the full capacity means no later resize, up to that capacity, reallocates.
  ahead_.reserve(file_->ahead_capacity());
  ahead_.resize(count);
  for (std::size_t i = 0; i < count; ++i) ahead_[i] = idx->row_at(pos + i);
  file_->read_ahead(ahead_.data(), count);
}

void Table::land_forward(std::size_t pos) {
  NtxIndex* idx = active();
  while (pos < idx->size() && hidden_row(idx->row_at(pos))) ++pos;
  land_at_position(pos);
}

std::size_t Table::position_in_active() {
  NtxIndex* idx = active();
  // A stale position is found again from the current row's key and row number; when the index
  // lacks the row, lower_bound gives where its key would sit, so a skip goes on from there.
  if (!pos_known_) {
    if (eof()) {
      pos_ = idx->size();
    } else {
      const std::string key = idx->expression().key_of(row_buf_.data());
      pos_ = idx->find(key, row_);
      if (pos_ == idx->size()) pos_ = idx->lower_bound(key);  // a row the index lacks
    }
    pos_known_ = true;
  }
  return pos_;
}

void Table::go_top() {
  // Each jump ends any walk, so the next walk starts read-ahead again from the short first count.
  walk_ = walk_read_ahead_ = 0;
  bof_ = false;
  if (active()) {
    land_forward(0);
    return;
  }
  std::uint32_t n = 1;
  while (n <= row_count() && hidden_row(n)) ++n;
  load(n);
}

void Table::go_bottom() {
  walk_ = walk_read_ahead_ = 0;
  bof_ = false;
  if (NtxIndex* idx = active()) {
    std::size_t pos = idx->size();
    while (pos > 0 && hidden_row(idx->row_at(pos - 1))) --pos;
    // pos 0 means that every row is hidden, so it lands at the end rather than on position -1.
    land_at_position(pos == 0 ? idx->size() : pos - 1);
    return;
  }
  std::uint32_t n = row_count();
  while (n >= 1 && hidden_row(n)) --n;
  // n reaches 0 when every row is hidden, and load(0) lands at the end.
  load(n);
}

void Table::go_to(std::uint32_t n) {
  walk_ = walk_read_ahead_ = 0;
  bof_ = false;
  // No mark test here: a deleted row is still made current.
  load(n);
}

void Table::skip(long n) {
  if (n == 0) {
    // The row number does not change, so the cached index position is kept across the re-read.
    const bool known = pos_known_;
    load(row_);
    pos_known_ = known;
    return;
  }
  bof_ = false;
  for (long i = 0; i < n && !eof(); ++i) {
    if (active()) {
      const std::size_t next = position_in_active() + 1;
      constexpr std::size_t kWalk = 8;  // steps before the first read-ahead
      // Read-ahead starts only on the eighth step and only when the next row is not already among
      // the rows read ahead, so a walk inside one batch does not ask again.
      if (++walk_ >= kWalk && next < active()->size() && !file_->has_ahead(active()->row_at(next)))
        read_ahead_from(next);
      land_forward(next);
    } else {
      std::uint32_t m = row_ + 1;
      while (m <= row_count() && hidden_row(m)) ++m;
      load(m);
    }
  }
  // A backward move ends any forward walk.
  if (n < 0) walk_ = walk_read_ahead_ = 0;
  for (long i = 0; i > n; --i) {
    // From the end, the first backward step goes to the last visible row; when there is none the
    // table stays at the end with bof() true.
    if (eof()) {
      go_bottom();
      if (eof()) {
        bof_ = true;
        return;
      }
      continue;
    }
    if (NtxIndex* idx = active()) {
      std::size_t q = position_in_active();
      while (q > 0 && hidden_row(idx->row_at(q - 1))) --q;
      if (q == 0) {
        go_top();
        bof_ = true;
        return;
      }
      land_at_position(q - 1);
    } else {
      // Not at the end here, so row_ is at least 1 and m cannot wrap; m 0 means that no visible
      // row lies before it.
      std::uint32_t m = row_ - 1;
      while (m >= 1 && hidden_row(m)) --m;
      if (m == 0) {
        go_top();
        bof_ = true;
        return;
      }
      load(m);
    }
  }
}

bool Table::seek(std::string_view key, bool soft) {
  walk_ = walk_read_ahead_ = 0;
  NtxIndex* idx = active();
  if (!idx)
    throw TableError(cp437("A tabela ") + file_name() +
                     cp437(" nao tem índice ativo para a busca."));
  bof_ = false;
  const auto ks = static_cast<std::size_t>(idx->expression().key_size());
  // Example: with a key size of 10, "SMITHSONIANS" is cut to "SMITHSONIA".
  if (key.size() > ks) key = key.substr(0, ks);
  std::size_t pos = idx->lower_bound(key);
  while (pos < idx->size() && hidden_row(idx->row_at(pos))) ++pos;
  // A prefix match: the key "SMI" finds the first visible row keyed "SMITH...". Not found with
  // soft, pos may already equal the size and so land at the end.
  found_ = pos < idx->size() && idx->key_at(pos).substr(0, key.size()) == key;
  land_at_position(found_ || soft ? pos : idx->size());
  return found_;
}

// --- columns ---

std::string Table::text(std::string_view name) const {
  const Column& c = column_or_throw(name);
  // At the end, row_buf_ is the blank row, so the text is blanks.
  return row_buf_.substr(static_cast<std::size_t>(c.offset), static_cast<std::size_t>(c.width));
}

double Table::number(std::string_view name) const { return text_to_number(text(name)); }

bool Table::logical(std::string_view name) const {
  const std::string t = text(name);
  // A zero-width column reads false.
  return !t.empty() && (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y');
}

void Table::write_column(const Column& c, std::string_view bytes) {
  if (eof())
    throw TableError(cp437("Nao há linha atual para gravar na tabela ") + file_name() + ".");
  // The new row is built in a copy so that each affected index's old key can still be taken from
  // row_buf_ below.
  std::string row = row_buf_;
  row.replace(static_cast<std::size_t>(c.offset), static_cast<std::size_t>(c.width), bytes);
  // Pointer difference gives the column number, so c must be an element of columns(), as
  // column_or_throw() returns.
  const auto column_number = static_cast<std::size_t>(&c - columns().data());
  std::vector<std::pair<NtxIndex*, std::string>> moved;
  for (auto& idx : indexes_)
    if (idx->expression().uses_column(column_number))
      moved.emplace_back(idx.get(), idx->expression().key_of(row_buf_.data()));

  // probe_ could hold this row's bytes from before the write, so it is dropped first.
  probe_row_ = 0;
  file_->write_row(row_, row.data());
  row_buf_ = std::move(row);
  // Each index using the column loses its entry for the old key and this row, when present, and
  // gains one for the new key.
  for (auto& [idx, old_key] : moved) {
    const std::size_t pos = idx->find(old_key, row_);
    if (pos < idx->size()) idx->erase(pos);
    idx->insert(idx->expression().key_of(row_buf_.data()), row_);
  }
  if (!moved.empty()) pos_known_ = false;
}

void Table::write_text(std::string_view name, std::string_view value) {
  const Column& c = column_or_throw(name);
  if (numeric(c)) return write_number(name, text_to_number(value));
  // Example: width 5 turns "AB" into "AB   " and "ABCDEFG" into "ABCDE".
  std::string bytes(value.substr(0, static_cast<std::size_t>(c.width)));
  bytes.resize(static_cast<std::size_t>(c.width), ' ');
  write_column(c, bytes);
}

bool Table::fits(std::string_view name, double value) const {
  const Column* c = column(name);
  // A '*' in format_fixed's text is taken as not fitting, the same test that write_number uses.
  return c && numeric(*c) &&
         format_fixed(value, c->width, c->decimals).find('*') == std::string::npos;
}

void Table::throw_misfit(const Column& c, double value) const {
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.*f", c.decimals, value);
  throw DataWidthError(cp437("O número ") + shown + cp437(" nao cabe na coluna ") + c.name + " (" +
                       std::to_string(c.width) + cp437(" posiçoes, ") + std::to_string(c.decimals) +
                       cp437(" decimais) da tabela ") + file_name() + ".");
}

void Table::write_number(std::string_view name, double value) {
  const Column& c = column_or_throw(name);
  if (!numeric(c))
    throw TableError(cp437("A coluna ") + c.name + cp437(" da tabela ") + file_name() +
                     cp437(" nao é numérica."));
  const std::string text = format_fixed(value, c.width, c.decimals);
  if (text.find('*') != std::string::npos) throw_misfit(c, value);
  write_column(c, text);
}

std::uint32_t Table::rows_per_run() const {
  // Example: a row length of 200 gives 1048576 / 200 = 5242 rows; a row longer than a megabyte
  // still gives 1.
  constexpr std::uint32_t kRunBytes = 1u << 20;
  return std::max<std::uint32_t>(1, kRunBytes / static_cast<std::uint32_t>(file_->row_length()));
}

void Table::visit_rows(std::uint32_t first, std::uint32_t count,
                       const std::function<void(std::string_view row)>& each) {
  if (first < 1 || first > row_count() || count == 0) return;
  // Example: with 100 rows, first 95 and count 10 become 6 rows.
  count = std::min(count, row_count() - first + 1);
  const auto len = static_cast<std::size_t>(file_->row_length());
  run_.resize(count * len);
  file_->read_rows(first, count, run_.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* row = run_.data() + i * len;
    if (hide_deleted_ && row[0] == '*') continue;
    each(std::string_view(row, len));
  }
}

void Table::write_numbers(
    std::string_view name, std::uint32_t first, std::uint32_t count,
    const std::function<std::optional<double>(std::string_view row)>& value_for) {
  const Column& c = column_or_throw(name);
  if (!numeric(c))
    throw TableError(cp437("A coluna ") + c.name + cp437(" da tabela ") + file_name() +
                     cp437(" nao é numérica."));
  // The column is checked first, so a wrong column throws even for an empty range.
  if (first < 1 || first > row_count() || count == 0) return;
  count = std::min(count, row_count() - first + 1);
  const auto len = static_cast<std::size_t>(file_->row_length());
  run_.resize(count * len);
  file_->read_rows(first, count, run_.data());

  // The texts of the values met so far: a run holds few distinct ones (a rate per group).
  struct Text {
    double value;
    std::string text;
  };
  std::vector<Text> texts;
  // The returned reference stays valid only until the next call, whose push_back may move texts; a
  // misfit throws here, before the write below.
  auto text_for = [&](double v) -> const std::string& {
    for (const Text& t : texts)
      if (t.value == v) return t.text;
    std::string text = format_fixed(v, c.width, c.decimals);
    if (text.find('*') != std::string::npos) throw_misfit(c, v);
    texts.push_back({v, std::move(text)});
    return texts.back().text;
  };
  const auto column_number = static_cast<std::size_t>(&c - columns().data());
  std::vector<NtxIndex*> following;
  for (auto& idx : indexes_)
    if (idx->expression().uses_column(column_number)) following.push_back(idx.get());
  struct Moved {
    NtxIndex* index;
    std::uint32_t row;
    std::string old_key;
  };
  std::vector<Moved> moved;

  bool any = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    char* row = run_.data() + i * len;
    if (hide_deleted_ && row[0] == '*') continue;
    const std::optional<double> v = value_for(std::string_view(row, len));
    if (!v) continue;
    const std::string& text = text_for(*v);
    // Old keys are taken before the memcpy overwrites the column.
    for (NtxIndex* idx : following)
      moved.push_back({idx, first + i, idx->expression().key_of(row)});
    std::memcpy(row + c.offset, text.data(), text.size());
    any = true;
  }
  // No new value at all: nothing is written.
  if (!any) return;

  probe_row_ = 0;
  file_->write_rows(first, count, run_.data());
  // When the current row lies inside the run, its new bytes are copied in, so row_buf_ matches the
  // file; row_ - first is tested only once row_ >= first.
  if (row_ >= first && row_ - first < count)
    std::memcpy(row_buf_.data(), run_.data() + (row_ - first) * len, len);
  for (const Moved& m : moved) {
    const std::size_t pos = m.index->find(m.old_key, m.row);
    if (pos < m.index->size()) m.index->erase(pos);
    // The new key is read from the run just written.
    m.index->insert(m.index->expression().key_of(run_.data() + (m.row - first) * len), m.row);
  }
  if (!moved.empty()) pos_known_ = false;
}

void Table::write_logical(std::string_view name, bool value) {
  const Column& c = column_or_throw(name);
  std::string bytes(static_cast<std::size_t>(c.width), ' ');
  bytes[0] = value ? 'T' : 'F';
  write_column(c, bytes);
}

void Table::set_deleted(bool on) {
  if (eof())
    throw TableError(cp437("Nao há linha atual para gravar na tabela ") + file_name() + ".");
  std::string row = row_buf_;
  // Only the mark byte changes, and the whole row is written; probe_ is dropped as in
  // write_column().
  row[0] = on ? '*' : ' ';
  probe_row_ = 0;
  file_->write_row(row_, row.data());
  row_buf_ = std::move(row);
}

void Table::append_rows(std::string_view rows) {
  const auto len = static_cast<std::size_t>(file_->row_length());
  // Example: with a row length of 50, 120 bytes throw; 0 bytes pass the test and return.
  if (rows.size() % len != 0) throw std::invalid_argument("append_rows: not whole rows");
  if (rows.empty()) return;
  const auto count = static_cast<std::uint32_t>(rows.size() / len);
  // Returns the number of the first appended row; each index gets every new row's key.
  const std::uint32_t first = file_->append_rows(rows.data(), count);
  for (auto& idx : indexes_)
    for (std::uint32_t i = 0; i < count; ++i)
      idx->insert(idx->expression().key_of(rows.data() + i * len), first + i);
  bof_ = false;
  load(first + count - 1);
}

void Table::append_blank() {
  const std::string blank = file_->blank_row();
  const std::uint32_t n = file_->append_rows(blank.data(), 1);
  for (auto& idx : indexes_) idx->insert(idx->expression().key_of(blank.data()), n);
  bof_ = false;
  load(n);
}

// --- indexes ---

std::unique_ptr<NtxIndex> Table::take_held(const std::string& path) {
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    // Matched by is_file(path); the index is removed from held_ and handed to the caller.
    if (!(*it)->is_file(path)) continue;
    std::unique_ptr<NtxIndex> idx = std::move(*it);
    held_.erase(it);
    return idx;
  }
  return nullptr;
}

bool Table::holds_file(const FileId& id) const {
  if (file_->is_file(id)) return true;
  for (const auto* list : {&indexes_, &held_})
    for (const auto& idx : *list)
      if (idx->is_file(id)) return true;
  return false;
}

void Table::build_index(const std::string& file, std::string_view key_text) {
  place_index(file, key_text, nullptr);
  // place_index() leaves the new index as the only open one, so order 1 is that index.
  order_ = 1;
  go_top();
}

void Table::build_indexes(const std::vector<std::pair<std::string, std::string_view>>& files) {
  if (files.empty()) return;
  close_indexes();
  std::vector<KeyExpression> exprs;
  // Every key text is parsed before the single sorting pass over the table.
  for (const auto& [file, key_text] : files)
    exprs.push_back(KeyExpression::parse(key_text, columns()));
  std::vector<SortedKeys> sorted = sorted_keys(*file_, exprs);
  // Each place_index() closes the one before, so only the last stays open and the earlier ones go
  // to held_.
  for (std::size_t i = 0; i < files.size(); ++i)
    place_index(files[i].first, files[i].second, &sorted[i]);
  order_ = 1;
  go_top();
}

void Table::place_index(const std::string& file, std::string_view key_text, SortedKeys* sorted) {
  close_indexes();
  const std::string path = with_default_extension(file, ".ntx");
  // A held file at the same path is rebuilt in place; on RunError it returns to held_, so it is
  // still let go on close.
  if (std::unique_ptr<NtxIndex> idx = take_held(path)) {
    try {
      idx->rebuild(key_text, *file_, sorted);
    } catch (const RunError&) {
      held_.push_back(std::move(idx));
      throw;
    }
    indexes_.push_back(std::move(idx));
  } else {
    indexes_.push_back(NtxIndex::build(path, key_text, *file_, sorted));
  }
}

void Table::open_index(const std::string& file) {
  const std::string path = with_default_extension(file, ".ntx");
  std::unique_ptr<NtxIndex> idx = take_held(path);
  // A held file is reopened; otherwise the file is opened from disk.
  indexes_.push_back(idx ? NtxIndex::reopen(std::move(idx), *file_) : NtxIndex::open(path, *file_));
  // Only the first open index becomes active; later ones leave the order and the row as they are.
  if (indexes_.size() == 1) {
    order_ = 1;
    go_top();
  }
}

void Table::close_indexes() {
  std::string failure;
  // Every index is moved to held_ even when its flush fails; the first failure is rethrown after
  // all of them.
  for (auto& idx : indexes_) {
    try {
      idx->flush();
    } catch (const TableError& e) {
      if (failure.empty()) failure = e.what();
    }
    held_.push_back(std::move(idx));
  }
  indexes_.clear();
  order_ = 0;
  pos_known_ = false;
  if (!failure.empty()) throw TableError(failure);
}

void Table::set_order(std::size_t n) {
  // n equal to the index count is allowed; 0 selects row-number order.
  if (n > indexes_.size())
    throw TableError(cp437("A tabela ") + file_name() + cp437(" nao tem o índice número ") +
                     std::to_string(n) + ".");
  order_ = n;
  pos_known_ = false;
  walk_ = walk_read_ahead_ = 0;
}

}  // namespace platform
