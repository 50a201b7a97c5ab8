#include "tables/observation_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/table/dbf.h"
#include "tests/support/scenario.h"
#include "tests/support/table_fixture.h"

namespace tables {
namespace {

namespace key = platform::key;
using platform::cp437;
using testing_support::fill_rows_with_letters;
using testing_support::Scenario;

// A table with a text column OBSERVACAO, open in work area 1 on its second row.
struct MemoTable {
  explicit MemoTable(Scenario& sc, char observacao_type = 'C')
      : rt(sc.rt), path(sc.folder.file("OBS.DBF")) {
    const int width = observacao_type == 'C' ? 60 : 10;
    platform::DbfFile::create(path, {{"CODIGO", 'C', 4, 0}, {"OBSERVACAO", 'C', width, 0}}, 0);
    if (observacao_type != 'C') {  // the column's type byte in its descriptor
      std::string bytes = testing_support::read_file(path);
      bytes[64 + 11] = observacao_type;
      testing_support::write_file(path, bytes);
    }
    auto t = platform::Table::open_exclusive(path);
    for (const char* code : {"0001", "0002"}) {
      t->append_blank();
      t->write_text("CODIGO", code);
      t->write_text(observacao_type == 'N' ? "CODIGO" : "OBSERVACAO", std::string("nota ") + code);
    }
    t->close();
    EXPECT_TRUE(sc.rt.tables.open(path));
    sc.rt.tables.table().go_to(2);
  }
  // The column as the file holds it now (the run's table is closed to read it).
  std::string observacao(int row) const {
    rt.tables.close_all();
    auto t = platform::Table::open_exclusive(path);
    t->go_to(static_cast<std::uint32_t>(row));
    return t->text("OBSERVACAO");
  }
  platform::Runtime& rt;
  std::string path;
};

std::string padded(std::string text, std::size_t width = 60) {
  text.resize(width, ' ');
  return text;
}

TEST(EditaMemo, DrawsTheWindowWithItsShadowAndPutsTheScreenBack) {
  Scenario sc;
  fill_rows_with_letters(sc.rt.screen);
  sc.rt.screen.set_cursor(3, 4);
  const platform::SavedArea before = sc.screen().save_all();
  MemoTable table(sc);
  sc.term.push(key::kEsc);
  EDITAMEMO(sc.rt);

  const platform::Screen& s = sc.shown(0);  // the editor's first wait
  const std::string block = cp437("█");
  EXPECT_EQ(s.text(9, 29, 50), cp437("╔") + std::string(48, cp437("═")[0]) + cp437("╗"));
  EXPECT_EQ(s.text(9, 79, 1), "j");  // the shadow starts one row down
  EXPECT_EQ(s.text(10, 29, 1), cp437("║"));
  EXPECT_EQ(s.text(10, 30, 48), padded("nota 0002", 48));
  EXPECT_EQ(s.text(10, 78, 2), cp437("║█"));
  EXPECT_EQ(s.text(22, 30, 48), std::string(48, ' '));
  EXPECT_EQ(s.text(23, 29, 1), cp437("╚"));
  EXPECT_EQ(s.text(24, 29, 51), "y" + std::string(50, block[0]));
  EXPECT_EQ(s.text(10, 28, 1), "k");
  EXPECT_EQ(s.cursor_row(), 10);
  EXPECT_EQ(s.cursor_col(), 30);

  EXPECT_EQ(sc.screen().save_all().cells, before.cells);
  EXPECT_EQ(sc.rt.tables.table().row_number(), 2u);
}

TEST(EditaMemo, WritesTheEditedTextOnCtrlWAndTheUnchangedOneOnEsc) {
  {
    Scenario sc;
    MemoTable table(sc);
    sc.term.type("Ok ");
    sc.term.push(key::kCtrlW);
    EDITAMEMO(sc.rt, 1, 2, "x");  // the three values are not used
    EXPECT_EQ(table.observacao(2), padded("Ok nota 0002"));
    EXPECT_EQ(table.observacao(1), padded("nota 0001"));
  }
  {
    Scenario sc;
    MemoTable table(sc);
    sc.term.type("mudado");
    sc.term.push(key::kEsc);
    EDITAMEMO(sc.rt);
    EXPECT_EQ(table.observacao(2), padded("nota 0002"));
  }
}

TEST(EditaMemo, ARefusedLockSwallowsOneKeyAndTouchesNothing) {
  Scenario sc;  // no table open in the current work area: no lock is granted
  fill_rows_with_letters(sc.rt.screen);
  const platform::SavedArea before = sc.screen().save_all();
  for (int wait = 0; wait < 10; ++wait)  // BLOQUEIA's ten half-second waits run out
    sc.term.push(platform::HeadlessTerminal::kTimeout);
  sc.term.type("ab");
  {
    platform::Names::Scope caller(sc.rt.names);
    caller.own("Q1");
    EDITAMEMO(sc.rt);
    EXPECT_EQ(sc.rt.names.find("Q1")->text(), cp437("╔═╗║╝═╚║ "));
  }
  EXPECT_EQ(sc.term.pending(), 1u);
  EXPECT_EQ(sc.rt.keys.poll_key(), 'b');
  EXPECT_EQ(sc.screen().save_all().cells, before.cells);
  EXPECT_EQ(sc.rt.names.find("TELAMEMO"), nullptr);  // no caller had it: it ended with the edit
}

TEST(EditaMemo, AColumnThatIsNotTextGoesToTheErrorDialogAndNothingIsWritten) {
  for (char type : {'N', 'M'}) {
    Scenario sc;
    fill_rows_with_letters(sc.rt.screen);
    const platform::SavedArea before = sc.screen().save_all();
    MemoTable table(sc, type);
    const std::string stored = type == 'N' ? std::string(10, ' ') : "nota 0002 ";
    sc.term.push('p');  // "Prosseguir": give up the edit
    EDITAMEMO(sc.rt);
    std::string dialog;
    for (int row = 8; row <= 15; ++row) dialog += sc.shown(0).row_text(row);
    EXPECT_NE(dialog.find("OBSERVACAO"), std::string::npos) << type;
    EXPECT_EQ(table.observacao(2), stored) << type;
    EXPECT_EQ(sc.screen().save_all().cells, before.cells) << type;
  }
}

}  // namespace
}  // namespace tables
