// Test helpers for tables: a temporary folder, file bytes, small proposal tables built in
// code, and the independent DBF/NTX readers from the system's packages.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/table/work_areas.h"
#include "tests/support/command.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One row of a proposal table.
struct ProposalRow {
  std::string orcamento, nordem, composicao, unidade;
  double quantidade = 0, valor = 0, bdi = 0, bdin = 0, percentual = 0;
  bool deleted = false;
};

// Builds a proposal row in one expression: the budget, item and composition codes in the
// table's column order, every other column by name; a column not named is blank or 0 and
// the row is not deleted.
//   proposal_row("001", "0001", "0101").unidade("m2").valor(10).bdin(25)
class ProposalRowBuilder {
 public:
  ProposalRowBuilder(std::string orcamento, std::string nordem, std::string composicao) {
    row_.orcamento = std::move(orcamento);
    row_.nordem = std::move(nordem);
    row_.composicao = std::move(composicao);
  }
  ProposalRowBuilder& unidade(std::string v) {
    row_.unidade = std::move(v);
    return *this;
  }
  ProposalRowBuilder& quantidade(double v) {
    row_.quantidade = v;
    return *this;
  }
  ProposalRowBuilder& valor(double v) {
    row_.valor = v;
    return *this;
  }
  ProposalRowBuilder& bdi(double v) {
    row_.bdi = v;
    return *this;
  }
  ProposalRowBuilder& bdin(double v) {
    row_.bdin = v;
    return *this;
  }
  ProposalRowBuilder& percentual(double v) {
    row_.percentual = v;
    return *this;
  }
  ProposalRowBuilder& deleted(bool on = true) {
    row_.deleted = on;
    return *this;
  }
  // BDI and BDIN both `v`: a rate not changed since it was entered.
  ProposalRowBuilder& rate(double v) { return bdi(v).bdin(v); }
  // QUANTIDADE, VALOR, BDI, BDIN and PERCENTUAL all `v`.
  ProposalRowBuilder& every_number(double v) {
    return quantidade(v).valor(v).rate(v).percentual(v);
  }

  // Stands wherever a row is wanted.
  operator ProposalRow() const { return row_; }

 private:
  ProposalRow row_;
};

inline ProposalRowBuilder proposal_row(std::string orcamento, std::string nordem,
                                       std::string composicao = "") {
  return ProposalRowBuilder(std::move(orcamento), std::move(nordem), std::move(composicao));
}

// The columns of a proposal table as delivered.
inline std::vector<platform::ColumnSpec> proposal_columns() {
  return {{"ORCAMENTO", 'C', 6, 0},  {"NORDEM", 'C', 4, 0},  {"COMPOSICAO", 'C', 13, 0},
          {"DESCRICAO", 'C', 30, 0}, {"UNIDADE", 'C', 3, 0}, {"QUANTIDADE", 'N', 12, 2},
          {"VALOR", 'N', 14, 2},     {"BDI", 'N', 6, 2},     {"BDIN", 'N', 6, 2},
          {"PERCENTUAL", 'N', 6, 2}};
}

// The delivered columns with some replaced (same name: other width or decimals).
inline std::vector<platform::ColumnSpec> columns_with(std::vector<platform::ColumnSpec> changes) {
  std::vector<platform::ColumnSpec> cols = proposal_columns();
  for (const auto& c : changes)
    for (auto& col : cols)
      if (col.name == c.name) col = c;
  return cols;
}

// The proposal number typed at a prompt in the scenario tests (six characters fill the
// field) and the table it names.
inline constexpr const char* kNumber = "A12345";
inline constexpr const char* kTableName = "DA12345.DBF";

// Creates a proposal table at path with the rows, with the delivered columns or others.
inline void make_proposal(const std::string& path, const std::vector<ProposalRow>& rows,
                          const std::vector<platform::ColumnSpec>& cols = proposal_columns()) {
  platform::DbfFile::create(path, cols, 0);
  auto t = platform::Table::open_exclusive(path);
  for (const ProposalRow& r : rows) {
    t->append_blank();
    t->write_text("ORCAMENTO", r.orcamento);
    t->write_text("NORDEM", r.nordem);
    t->write_text("COMPOSICAO", r.composicao);
    t->write_text("UNIDADE", r.unidade);
    t->write_number("QUANTIDADE", r.quantidade);
    t->write_number("VALOR", r.valor);
    t->write_number("BDI", r.bdi);
    t->write_number("BDIN", r.bdin);
    t->write_number("PERCENTUAL", r.percentual);
    if (r.deleted) t->set_deleted(true);
  }
  t->close();
}

// The bytes of an export table file (its one column DRUX, 130 characters) dated `year`,
// `month`, `day`, holding these lines: each row is the blank mark and the line, cut or padded
// with blanks to 130 characters; then the end-of-file mark.
inline std::string export_table_bytes(int year, int month, int day,
                                      const std::vector<std::string>& lines) {
  std::string b(66, '\0');
  b[0] = 0x03;
  b[1] = static_cast<char>(year - 1900);
  b[2] = static_cast<char>(month);
  b[3] = static_cast<char>(day);
  const auto n = static_cast<std::uint32_t>(lines.size());
  for (int i = 0; i < 4; ++i)
    b[4 + static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  b[8] = 66;
  b[10] = static_cast<char>(131);
  b.replace(32, 4, "DRUX");
  b[43] = 'C';
  b[48] = static_cast<char>(130);
  b[64] = 0x0D;
  for (const std::string& l : lines) {
    std::string r(1, ' ');
    r.append(l, 0, 130).resize(131, ' ');
    b += r;
  }
  return b + '\x1A';
}

// The system's Python (not whatever python is first on PATH) and whether it has a module.
inline const char* system_python() { return "/usr/bin/python3"; }
inline bool python_has(const std::string& module) {
  int status = -1;
  run_command(std::string(system_python()) + " -c 'import " + module + "' 2>/dev/null", &status);
  return status == 0;
}
inline bool perl_has_xbase() {
  int status = -1;
  run_command("perl -MXBase::Index -e 1 2>/dev/null", &status);
  return status == 0;
}

// Writes a script to a file in dir and runs it with the interpreter; gives its output.
inline std::string run_script(const TempFolder& dir, const std::string& interpreter,
                              const std::string& name, const std::string& script,
                              const std::string& args, int* status) {
  const std::string path = dir.file(name);
  write_file(path, script);
  return run_command(interpreter + " " + path + " " + args + " 2>&1", status);
}

}  // namespace testing_support
