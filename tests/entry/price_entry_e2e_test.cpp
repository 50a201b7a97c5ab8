// The price entry on the real program in tmux (80 x 25) on a copy of the sample proposal:
// "ENTRADA", the proposal, the three equivalent rates, a composition, a price, "S", and out;
// then the table is read back with an independent DBF reader and every row is checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_session.h"
#include "tests/support/scenario.h"
#include "tests/support/table_fixture.h"

namespace {

using testing_support::has;
using testing_support::quoted;

// The rows of a table as an independent reader sees them: "V" for visible rows in file
// order, "D" for deleted ones, then the columns, separated by "|".
const char* kReader = R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], load=True, encoding='cp437', char_decode_errors='strict')
for mark, rows in (('V', t.records), ('D', t.deleted)):
    for r in rows:
        print('|'.join([mark] + [repr(v) for v in r.values()]))
)";

// One row as the reader printed it: its mark, "V" or "D", and the Python repr text of each of the
// ten columns, by name.
struct Row {
  std::string mark;
  std::map<std::string, std::string> col;
};

// ok turns false when the reader exits nonzero, so the caller can stop before it compares rows
// read from a failed run.
std::vector<Row> read_rows(const testing_support::TempFolder& folder, const std::string& table,
                           bool& ok) {
  int status = -1;
  const std::string out = testing_support::run_script(folder, testing_support::system_python(),
                                                      "reader.py", kReader, quoted(table), &status);
  ok = status == 0;
  EXPECT_TRUE(ok) << out;
  static const char* names[] = {"ORCAMENTO",  "NORDEM", "COMPOSICAO", "DESCRICAO", "UNIDADE",
                                "QUANTIDADE", "VALOR",  "BDI",        "BDIN",      "PERCENTUAL"};
  std::vector<Row> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> parts;
    std::stringstream ls(line);
    for (std::string p; std::getline(ls, p, '|');) parts.push_back(p);
    // 11 fields are the mark plus the ten columns; any other count means the line could not be
    // split as expected and is reported.
    if (parts.size() != 11) {
      ADD_FAILURE() << "unexpected line: " << line;
      continue;
    }
    Row r{parts[0], {}};
    for (size_t i = 0; i < 10; ++i) r.col[names[i]] = parts[i + 1];
    rows.push_back(r);
  }
  return rows;
}

TEST(EntryEndToEnd, PricesAndRatesReachExactlyTheirRows) {
  if (!testing_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  if (!testing_support::python_has("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";

  testing_support::TempFolder folder;
  const std::string table = testing_support::copy_sample_proposal(folder);
  bool ok = false;
  // This first reading is the baseline: every row read after the run is checked against it, column
  // by column.
  const std::vector<Row> before = read_rows(folder, table, ok);
  ASSERT_TRUE(ok);

  const testing_support::TmuxSession tmux = testing_support::start_program(folder);

  std::string pane;
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  tmux.keys("E");
  ASSERT_TRUE(tmux.wait_for_text("PROPOSTA :", pane)) << pane;
  tmux.keys("A00126");
  ASSERT_TRUE(tmux.wait_for_text("Equivalente ao BDI 25.00% : ", pane)) << pane;
  tmux.keys("22,50");
  ASSERT_TRUE(tmux.wait_for_text("Equivalente ao BDI 15.00% : ", pane)) << pane;
  tmux.keys("12 Enter");
  ASSERT_TRUE(tmux.wait_for_text("Equivalente ao BDI 20.00% : ", pane)) << pane;
  tmux.keys("18 Enter");
  ASSERT_TRUE(tmux.wait_for_text("Composicao.: ", pane)) << pane;
  EXPECT_TRUE(has(pane, "ENTRE ITEM A ALTERAR   (OU FIM)")) << pane;
  tmux.keys("02.001.010 Enter");
  ASSERT_TRUE(tmux.wait_for_text("INCLUSAO DE VALORES", pane)) << pane;
  // The first entry of the picker: composition, budget and item number of the first row that holds
  // the composition.
  EXPECT_TRUE(has(pane, "│02.001.010    01     0003   │")) << pane;
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.wait_for_text("Preco....: ", pane)) << pane;
  tmux.keys("45,80");
  ASSERT_TRUE(tmux.wait_for_text("DADOS OK(S/N)? ", pane)) << pane;
  EXPECT_TRUE(has(pane, "Quant....:           38,50")) << pane;
  EXPECT_TRUE(has(pane, "BDI Novo.:   22,50")) << pane;
  // Traced: 38,50 × 45,80 = 1.763,30, and 22,5 % of that is 396,7425, rounded to 396,74; the two
  // add to 2.160,04.
  EXPECT_TRUE(has(pane, "Total....:          2.160,04")) << pane;  // 1.763,30 + 396,74
  tmux.keys("S");
  // The question gone while the picker remains means the answer was taken and the entry is back in
  // the picker.
  ASSERT_TRUE(tmux.wait_for(
      [](const std::string& p) { return !has(p, "DADOS OK") && has(p, "INCLUSAO"); }, pane))
      << pane;
  // The first Esc leaves the picker for a new pass at the proposal prompt, which still shows
  // "A001/26"; the second leaves the entry for the main menu.
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for_text("A001/26", pane)) << pane;
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  ASSERT_NO_FATAL_FAILURE(testing_support::quit_from_main_menu(tmux, pane));

  const std::vector<Row> after = read_rows(folder, table, ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(after.size(), before.size());
  // Keyed by the old BDI as the reader prints it: the three rates typed, 22,50, 12 and 18, answer
  // the prompts for 25 %, 15 % and 20 % in that order.
  const std::map<std::string, std::string> new_rate = {
      {"25.0", "22.5"}, {"15.0", "12.0"}, {"20.0", "18.0"}};
  int priced = 0;
  // The expected row starts as the baseline row. Only visible rows may change: VALOR only in rows
  // of composition 02.001.010, BDIN only where the old BDI is one of the three. Deleted rows must
  // come back identical.
  for (size_t i = 0; i < before.size(); ++i) {
    Row expected = before[i];
    if (expected.mark == "V") {
      if (expected.col["COMPOSICAO"] == "'02.001.010'") {
        expected.col["VALOR"] = "45.8";
        ++priced;
      }
      if (auto it = new_rate.find(expected.col["BDI"]); it != new_rate.end())
        expected.col["BDIN"] = it->second;
    }
    EXPECT_EQ(after[i].mark, expected.mark) << i;
    EXPECT_EQ(after[i].col, expected.col) << "row " << i << " " << expected.col["COMPOSICAO"];
  }
  EXPECT_EQ(priced, 3);  // the composition stands in three budgets
}

}  // namespace
