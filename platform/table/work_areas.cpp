/*
 * Keeps a fixed array of kAreas table slots, one of them selected, and opens, closes and creates
 * tables through them. open() first empties the selected slot, then tries an exclusive open; a
 * null result is read as another process holding the file and sets in_use_. The hide-deleted
 * setting and the clock are handed to every table opened later, and the setting is also pushed to
 * tables already open.
 */
#include "platform/table/work_areas.h"

#include "platform/base/cp437.h"
#include "platform/base/failures.h"

namespace platform {

WorkAreas::WorkAreas(Clock clock) : clock_(std::move(clock)) {
  // An empty clock becomes std::time, so open() and create() can always call clock_().
  if (!clock_) clock_ = [] { return std::time(nullptr); };
}

WorkAreas::~WorkAreas() {
  for (auto& t : areas_) {
    // A destructor that let this exception escape would end the program, so each remaining area is
    // still closed.
    try {
      if (t) t->close();
    } catch (const TableError&) {
      // Ending: the files are let go all the same.
    }
  }
}

void WorkAreas::select(int n) {
  // With every area in use, lowest_free() gives 0, which fails the range check below and throws.
  if (n == 0) n = lowest_free();
  if (n < 1 || n > kAreas)
    throw TableError(cp437("Area de trabalho inválida: ") + std::to_string(n) + ".");
  selected_ = n;
}

int WorkAreas::lowest_free() const {
  for (int i = 0; i < kAreas; ++i)
    if (!areas_[static_cast<std::size_t>(i)]) return i + 1;
  return 0;
}

Table* WorkAreas::in(int n) const {
  if (n < 1 || n > kAreas) return nullptr;
  return areas_[static_cast<std::size_t>(n - 1)].get();
}

bool WorkAreas::holds_file(const FileId& id) const {
  for (const auto& area : areas_)
    if (area && area->holds_file(id)) return true;
  return false;
}

Table& WorkAreas::table() const {
  if (Table* t = current()) return *t;
  throw TableError(cp437("Nenhuma tabela aberta na área de trabalho ") + std::to_string(selected_) +
                   ".");
}

bool WorkAreas::open(const std::string& name) {
  close();
  in_use_ = false;
  // Any other failure leaves open_exclusive by exception, with the area already emptied by
  // close().
  auto t = Table::open_exclusive(name, hide_deleted_, clock_);
  if (!t) {
    in_use_ = true;
    return false;
  }
  areas_[static_cast<std::size_t>(selected_ - 1)] = std::move(t);
  return true;
}

void WorkAreas::close() { close(selected_); }

void WorkAreas::close(int n) {
  if (n < 1 || n > kAreas) return;
  // Moving the pointer out first empties the slot before close() runs, so the area is free even
  // when close() throws.
  std::unique_ptr<Table> t = std::move(areas_[static_cast<std::size_t>(n - 1)]);
  if (t) t->close();
}

void WorkAreas::close_and_remove(int n) {
  if (n < 1 || n > kAreas) return;
  std::unique_ptr<Table> t = std::move(areas_[static_cast<std::size_t>(n - 1)]);
  if (t) t->close_and_remove();
}

void WorkAreas::close_all() {
  std::string failure;
  for (int n = 1; n <= kAreas; ++n) {
    try {
      close(n);
    } catch (const TableError& e) {
      // Only the first message is kept and every area is still tried; failures in areas 3 and 7
      // rethrow area 3's.
      if (failure.empty()) failure = e.what();
    }
  }
  if (!failure.empty()) throw TableError(failure);
}

void WorkAreas::create(const std::string& name, const std::vector<ColumnSpec>& columns) const {
  DbfFile::create(with_default_extension(name, ".dbf"), columns, clock_());
}

void WorkAreas::set_hide_deleted(bool on) {
  hide_deleted_ = on;
  for (auto& t : areas_)
    if (t) t->set_hide_deleted(on);
}

}  // namespace platform
