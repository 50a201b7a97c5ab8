// The real program in tmux at 80 x 25: the spreadsheet listing of the sample proposal from the
// report menu, with the opener setting pointing at a small recorder; the spreadsheet read back
// with an independent DBF reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/program_session.h"
#include "tests/support/table_fixture.h"

namespace {

using testing_support::has;
using testing_support::quoted;

TEST(SpreadsheetListingEndToEnd, TheSampleProposalIsWrittenRenamedAndOpened) {
  if (!testing_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  if (!testing_support::python_has("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";

  testing_support::TempFolder folder;
  testing_support::copy_sample_proposal(folder);
  // The recorder appends each argument it gets, followed by "|", to a file "opened" beside itself,
  // and prints a line whose absence from the pane later shows that the opener's output never
  // reaches the program's screen.
  const std::string recorder = folder.file("recorder");
  testing_support::write_file(recorder,
                              "#!/bin/sh\n"
                              "printf '%s|' \"$@\" >> \"$(dirname \"$0\")/opened\"\n"
                              "echo 'nada na tela'\n");
  ::chmod(recorder.c_str(), 0755);

  // The opener setting comes from this environment variable; the recorder path is quoted because
  // the temporary folder name may hold blanks.
  const testing_support::TmuxSession tmux =
      testing_support::start_program(folder, "TARNEVIO_ABRIR=" + quoted(recorder));

  std::string pane;
  // Each wait leaves the last captured pane in `pane`, so a failed step prints the screen it
  // stopped on.
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO", pane)) << pane;
  tmux.keys("R");
  ASSERT_TRUE(tmux.wait_for_text("ANEXO D XLS", pane)) << pane;
  tmux.keys("Down Enter");
  ASSERT_TRUE(tmux.wait_for_text("QUAL O ORCAMENTO? ", pane)) << pane;
  EXPECT_TRUE(has(pane, "RELATXLS")) << pane;
  // The budget number typed here gives the export its name: "X" before it, then ".DBF" for the
  // table, renamed to ".xls".
  tmux.keys("A00126");
  ASSERT_TRUE(tmux.wait_for_text("Cria arquivo para o EXCEL? <S> p/confirmar...", pane)) << pane;
  tmux.keys("s");
  ASSERT_TRUE(tmux.wait_for_text("O arquivo se chamará: XA00126.xls na pasta ", pane)) << pane;
  EXPECT_FALSE(has(pane, "nada na tela")) << pane;
  tmux.keys("Enter");
  // Waiting for the closing note to go confirms that Enter was taken before the screen is checked
  // again.
  ASSERT_TRUE(
      tmux.wait_for([](const std::string& p) { return !has(p, "O arquivo se chamará"); }, pane))
      << pane;
  EXPECT_FALSE(has(pane, "nada na tela")) << pane;
  // The opener is not waited for: its record comes a moment later.
  ASSERT_TRUE(tmux.wait_for(
      [&](const std::string&) {
        return !testing_support::read_file(folder.file("opened")).empty();
      },
      pane))
      << pane;
  // A single "|" means the opener got exactly one argument: the full path of the renamed
  // spreadsheet.
  EXPECT_EQ(testing_support::read_file(folder.file("opened")), folder.file("XA00126.xls") + "|");
  EXPECT_FALSE(std::filesystem::exists(folder.file("XA00126.DBF")));
  ASSERT_TRUE(tmux.wait_for_text("ANEXO D XLS", pane)) << pane;  // back at the report menu
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  ASSERT_NO_FATAL_FAILURE(testing_support::quit_from_main_menu(tmux, pane));

  // The row count follows the listing's layout: 15 fixed rows, one per proposal record, 4 more per
  // budget after the first, and one per BDI line less one. For example, 2 records in one budget
  // with one group give 15 + 2 + 0 + 1 - 1 = 17.
  const char* reader = R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], load=True, encoding='cp437', char_decode_errors='strict')
p = DBF(sys.argv[2], load=True, encoding='cp437')
budgets = len(set(r['ORCAMENTO'] for r in p.records))
lines = [r['DRUX'].rstrip() for r in t.records]
assert lines[0] == '-' * 126 and lines[3] == '-' * 126, lines[:4]
assert lines[4].startswith('NUMERO DO ORCAMENTO: 01'), lines[4]
assert lines[-1].startswith('TOTAL GERAL COM BDI.......: '), lines[-1]
assert 'Desconto:   4.27' in lines[4], lines[4]
groups = sum(1 for l in lines if l.startswith('BDI '))
assert len(lines) == 15 + len(p.records) + 4 * (budgets - 1) + groups - 1, (len(lines), groups)
print('ok', len(lines))
)";
  int status = -1;
  const std::string out = testing_support::run_script(
      folder, testing_support::system_python(), "reader.py", reader,
      quoted(folder.file("XA00126.xls")) + " " + quoted(folder.file("DA00126.DBF")), &status);
  // A non-zero status means one of the script's asserts failed; its message is in `out`.
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.rfind("ok ", 0), 0u) << out;
}

}  // namespace
