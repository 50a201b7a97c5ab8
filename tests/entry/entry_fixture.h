// Scenario helpers for the price entry: a run's context on the recording terminal, working in
// a temporary folder, with a small proposal table "DA12345.DBF" built in code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "entry/price_entry.h"
#include "platform/base/cp437.h"
#include "platform/table/dbf.h"
#include "platform/table/table.h"
#include "tests/support/scenario.h"
#include "tests/support/table_fixture.h"

namespace entry_testing {

using testing_support::columns_with;
using testing_support::kNumber;
using testing_support::kTableName;
using testing_support::ProposalRow;

// The price entry tests' row: one "m2" of the composition, old and new rate 10; a case names
// the columns it needs otherwise.
inline testing_support::ProposalRowBuilder item(std::string orcamento, std::string nordem,
                                                std::string composicao = "") {
  return testing_support::proposal_row(std::move(orcamento), std::move(nordem),
                                       std::move(composicao))
      .unidade("m2")
      .quantidade(1)
      .rate(10);
}

// Rows that differ only in their old and new rate, in this order.
inline std::vector<ProposalRow> rated_rows(const std::vector<std::pair<double, double>>& rates) {
  std::vector<ProposalRow> rows;
  int n = 0;
  for (auto [bdi, bdin] : rates) {
    ++n;
    rows.push_back(item("001", std::to_string(1000 + n), "0101").bdi(bdi).bdin(bdin));
  }
  return rows;
}

struct EntryScenario : testing_support::Scenario {
  std::string path(const std::string& name = kTableName) const {
    return (folder.path() / name).string();
  }

  void make_table(
      const std::vector<ProposalRow>& rows,
      const std::vector<platform::ColumnSpec>& cols = testing_support::proposal_columns(),
      const std::string& name = kTableName) {
    platform::DbfFile::create(path(name), cols, 0);
    auto t = platform::Table::open_exclusive(path(name));
    for (const ProposalRow& r : rows) {
      t->append_blank();
      t->write_text("ORCAMENTO", r.orcamento);
      t->write_text("NORDEM", r.nordem);
      t->write_text("COMPOSICAO", r.composicao);
      t->write_text("DESCRICAO", "Servico " + r.composicao + " " + r.nordem);
      t->write_text("UNIDADE", r.unidade);
      t->write_number("QUANTIDADE", r.quantidade);
      t->write_number("VALOR", r.valor);
      t->write_number("BDI", r.bdi);
      t->write_number("BDIN", r.bdin);
      t->write_number("PERCENTUAL", -3.5);
      if (r.deleted) t->set_deleted(true);
    }
    t->close();
  }

  // Queues text as keys (named keys with push()).
  EntryScenario& type(const std::string& text) {
    term.type(text);
    return *this;
  }
  EntryScenario& press(int key) {
    term.push(key);
    return *this;
  }

  // Runs the entry; the queued keys must carry it to its end, and all be taken.
  void run() {
    entry::ANEXOD(rt);
    EXPECT_EQ(term.pending(), 0u) << "keys left over";
  }

  // A column of every row of the table, read back after the run, in row-number order.
  std::vector<double> numbers(const std::string& column) const {
    auto t = platform::Table::open_exclusive(path());
    std::vector<double> out;
    for (std::uint32_t n = 1; n <= t->row_count(); ++n) {
      t->go_to(n);
      out.push_back(t->number(column));
    }
    return out;
  }

  // The first screen shown at a wait where `text` stood at (row, col); fails when none did.
  const platform::Screen& screen_with(int row, int col, const std::string& text) const {
    for (const auto& s : term.shown)
      if (s.text(row, col, static_cast<int>(text.size())) == text) return s;
    ADD_FAILURE() << "no screen showed \"" << text << "\" at " << row << "," << col;
    return rt.screen;
  }
  // How many waits had the cursor on `row` with `text` standing at (row, col): the waits of
  // a read of the field there while it showed that value.
  int reads_of(int row, int col, const std::string& text) const {
    int n = 0;
    for (const auto& s : term.shown)
      if (s.cursor_row() == row && s.text(row, col, static_cast<int>(text.size())) == text) ++n;
    return n;
  }
  // How many waits showed `text` at (row, col).
  int waits_with(int row, int col, const std::string& text) const {
    int n = 0;
    for (const auto& s : term.shown)
      if (s.text(row, col, static_cast<int>(text.size())) == text) ++n;
    return n;
  }
};

}  // namespace entry_testing
