// The spreadsheet listing: its lines as rows of the export table, the table's bytes on disk,
// the rename to ".xls" (never over an existing one), the closing note and the opener.
#include "reports/spreadsheet_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/blanks.h"
#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/table/dbf.h"
#include "platform/table/table.h"
#include "tests/support/own_files.h"
#include "tests/support/proposal_fixture.h"
#include "tests/support/table_fixture.h"

namespace reports {
namespace {

using platform::cp437;
using testing_support::proposal_row;
using testing_support::ProposalRow;
using testing_support::read_file;

using testing_support::kNumber;
constexpr const char* kProposal = testing_support::kTableName;
constexpr const char* kExport = "XA12345.DBF";
constexpr const char* kSheet = "XA12345.xls";

const std::string kHyphens(126, '-');
const std::string kBlank(100, ' ');
const std::string kColumnHeader =
    "SEQ  COMPOSICAO   UNID     QUANTIDADE                PRECO           TOTALs/BDI  BDI    "
    "TOTALc/BDI";

// A number as the listing writes it, from the C library's own rounding (the values used
// here have exact cents).
std::string num(double v, int width, int decimals = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}
std::string money(double v) { return num(v, 17); }

// A detail line with the delivered widths (NORDEM 4, COMPOSICAO 13, UNIDADE 3).
std::string item_line(const std::string& nordem, const std::string& composicao,
                      const std::string& unidade, double quantidade, double valor, double without,
                      double bdin, double with) {
  std::string c = composicao;
  c.resize(13, ' ');
  return nordem + std::string(5, ' ') + c + std::string(3, ' ') + unidade + std::string(13, ' ') +
         num(quantidade, 10) + std::string(13, ' ') + money(valor) + " " + money(without) + "  " +
         num(bdin, 6) + money(with);
}

// The on-disk export table holding these lines, its header dated 5 March 2024.
std::string export_bytes(const std::vector<std::string>& lines) {
  return testing_support::export_table_bytes(2024, 3, 5, lines);
}

struct XlsScenario : testing_support::ProposalScenario {
  // The opener: a small recorder that writes its arguments, one per line, into "opened".
  XlsScenario() {
    rt.settings.opener = testing_support::write_opener_recorder(folder, "recorder", "opened");
  }
  std::string folder_name() const { return std::filesystem::current_path().string(); }
  // Types the number, confirms with `answer` and takes the closing note away with a key.
  void run(const std::string& answer = "S", bool note = true) {
    run_routine(RELATXLS, kNumber + answer + (note ? " " : ""));
  }
  // The names the opener was given, once it ran `runs` times.
  std::string opened(std::size_t runs) const {
    return testing_support::opener_record("opened", runs);
  }
};

// The rows of an export table file, each its 130 characters with the blanks at the end cut.
std::vector<std::string> rows_of(const std::string& file) {
  const std::string b = read_file(file);
  std::vector<std::string> out;
  for (size_t at = 66; at + 131 <= b.size(); at += 131) {
    out.emplace_back(platform::trim_right(std::string_view(b).substr(at + 1, 130)));
  }
  return out;
}

std::vector<std::string> cut(std::vector<std::string> lines) {
  for (auto& l : lines) l = platform::trim_right(l);
  return lines;
}

// Rows out of physical order, two budgets, three rates, a deleted row: the whole listing.
TEST(SpreadsheetListing, WritesEveryLineInIndexOrderWithBudgetsAndGroups) {
  XlsScenario s;
  s.make_table(
      {proposal_row("002", "0001", "0201").unidade("m2").quantidade(2).valor(10).rate(20),
       proposal_row("001", "0002", "0102").unidade("m3").quantidade(1.5).valor(3.33).rate(25),
       proposal_row("001", "0001", "0101")
           .unidade("un")
           .quantidade(3)
           .valor(12.34)
           .rate(20)
           .percentual(-3.5),
       proposal_row("001", "0003", "0103").unidade("un").quantidade(9).valor(9).rate(99).deleted(),
       proposal_row("002", "0002", "0202")
           .unidade("vb")
           .quantidade(1)
           .valor(100)
           .rate(30)
           .percentual(7)});
  s.run();

  const std::vector<std::string> expected{
      kHyphens,
      "DATA : 05/03/24",
      "LISTAGEM DE ORCAMENTOS           ANEXO D           pag:  1",
      kHyphens,
      "NUMERO DO ORCAMENTO: 001          Desconto:  -3.50",
      kColumnHeader,
      "0001     0101            un                    3.00                         12.34           "
      "  37.02   20.00            44.42",
      item_line("0002", "0102", "m3 ", 1.5, 3.33, 4.99, 25, 6.23),
      "TOTAL ORCAM.........: " + money(50.65),
      kBlank,
      "NUMERO DO ORCAMENTO: 002   ",
      kColumnHeader,
      item_line("0001", "0201", "m2 ", 2, 10, 20, 20, 24),
      item_line("0002", "0202", "vb ", 1, 100, 100, 30, 130),
      "TOTAL ORCAM...............: " + money(154),
      kBlank,
      kBlank,
      "TOTAL GERAL SEM BDI.......: " + money(162.01),
      kBlank,
      "BDI Padrao      (20.00)................: " + money(11.40),
      "BDI Diferencial (25.00)................: " + money(1.24),
      "BDI Fantasma    (30.00)................: " + money(30),
      "Total de BDI    (      )................: " + money(42.64),
      kBlank,
      "TOTAL GERAL COM BDI.......: " + money(204.65),
  };
  ASSERT_EQ(expected.size(), 15u + 4 + 4 * 1 + 2);  // n items, b budgets, groups 2 and 3
  EXPECT_EQ(kColumnHeader.size(), 98u);
  for (int c : {0, 5, 18, 27, 53, 69, 81, 88})
    EXPECT_NE(kColumnHeader[static_cast<size_t>(c)], ' ');
  EXPECT_EQ(expected[6].size(), 104u + 4 + 13 + 3);

  EXPECT_FALSE(std::filesystem::exists(kExport));
  EXPECT_EQ(read_file(kSheet), export_bytes(expected));  // header, rows and end mark, byte for byte
  EXPECT_EQ(s.opened(1), s.folder_name() + "/" + kSheet + "\n");
  EXPECT_EQ(s.rt.tables.selected(), 1);
  EXPECT_EQ(s.rt.tables.current(), nullptr);
  EXPECT_EQ(s.rt.tables.in(2), nullptr);
}

TEST(SpreadsheetListing, AnEmptyProposalGivesFifteenRows) {
  for (bool all_deleted : {false, true}) {
    SCOPED_TRACE(all_deleted);
    XlsScenario s;
    if (all_deleted)
      s.make_table({proposal_row("001", "0001", "0101")
                        .unidade("un")
                        .quantidade(1)
                        .valor(5)
                        .rate(10)
                        .percentual(4)
                        .deleted()});
    else
      s.make_table({});
    s.run();
    const std::string zero = money(0);
    EXPECT_EQ(rows_of(kSheet), cut({kHyphens, "DATA : 05/03/24",
                                    "LISTAGEM DE ORCAMENTOS           ANEXO D           pag:  1",
                                    kHyphens, "NUMERO DO ORCAMENTO:              Desconto:   0.00",
                                    kColumnHeader, "TOTAL ORCAM...............: " + zero, "", "",
                                    "TOTAL GERAL SEM BDI.......: " + zero, "",
                                    "BDI Padrao      (0.00)................: " + zero,
                                    "Total de BDI    (      )................: " + zero, "",
                                    "TOTAL GERAL COM BDI.......: " + zero}));
  }
}

// A group 2 of rate 0 has no line while group 3 has; a fourth rate is in its detail line and
// its budget total but in no group; rates of 1000 and quantities of ten million are
// asterisks; a line longer than 130 characters loses its tail.
TEST(SpreadsheetListing, GroupsAsterisksAndTheCutAt130) {
  XlsScenario s;
  std::vector<platform::ColumnSpec> cols = testing_support::proposal_columns();
  for (auto& c : cols) {
    if (c.name == "COMPOSICAO") c.width = 30;
    if (c.name == "BDIN" || c.name == "BDI") c.width = 7;
    if (c.name == "QUANTIDADE") c.width = 14;
  }
  s.make_table({proposal_row("001", "0001", "0101").unidade("un").quantidade(1).valor(100).rate(10),
                proposal_row("001", "0002", "0102").unidade("un").quantidade(1).valor(100),
                proposal_row("001", "0003", "0103").unidade("un").quantidade(1).valor(100).rate(30),
                proposal_row("001", "0004", "0104").unidade("un").quantidade(1).valor(100).rate(40),
                proposal_row("001", "0005", "0105").unidade("un").quantidade(10000000).rate(1000)},
               cols);
  s.run();
  const std::vector<std::string> lines = rows_of(kSheet);
  ASSERT_EQ(lines.size(), 15u + 5 + 1);  // group 2 (rate 0) adds no line, group 3 does
  EXPECT_EQ(lines[10].substr(58, 10), std::string(10, '*'));  // the quantity
  EXPECT_EQ(lines[10].substr(118, 6), std::string(6, '*'));   // the rate
  const size_t end = lines.size();
  EXPECT_EQ(lines[end - 10], "TOTAL ORCAM...............: " + money(480));
  EXPECT_EQ(lines[end - 7], "TOTAL GERAL SEM BDI.......: " + money(400));
  EXPECT_EQ(lines[end - 5], "BDI Padrao      (10.00)................: " + money(10));
  EXPECT_EQ(lines[end - 4], "BDI Fantasma    (30.00)................: " + money(30));
  EXPECT_EQ(lines[end - 3], "Total de BDI    (      )................: " + money(40));
  EXPECT_EQ(lines[end - 1], "TOTAL GERAL COM BDI.......: " + money(440));

  // 104 + 4 + 30 + 3 = 141 characters: the last 11 of the total with overhead are gone.
  XlsScenario t;
  t.make_table(
      {proposal_row("001", "0001", "0101")
           .unidade("un")
           .quantidade(1)
           .valor(12345678901.23)
           .rate(10),
       proposal_row("001", "0002", "0102").unidade("un").quantidade(1).valor(1).rate(1000)},
      cols);
  t.run();
  const std::vector<std::string> big = rows_of(kSheet);
  const std::string full = "0001     0101" + std::string(26 + 3, ' ') + "un " +
                           std::string(13, ' ') + num(1, 10) + std::string(13, ' ') +
                           money(12345678901.23) + " " + money(12345678901.23) + "  " + num(10, 6) +
                           money(13580246791.35);
  ASSERT_EQ(full.size(), 141u);
  EXPECT_EQ(big[6], full.substr(0, 130));
  EXPECT_EQ(big[6].substr(124), "   135");
  EXPECT_EQ(big[big.size() - 4], "BDI Diferencial (******)................: " + money(10));
}

TEST(SpreadsheetListing, AnExistingSpreadsheetIsNeverReplacedNorPresentedAsTheNewListing) {
  XlsScenario s;
  s.make_table({proposal_row("001", "0001", "0101").unidade("un").quantidade(1).valor(5).rate(10)});
  s.folder.write(kSheet, "edited by the user");
  s.run();
  EXPECT_EQ(read_file(kSheet), "edited by the user");
  EXPECT_EQ(rows_of(kExport).size(), 16u);  // the new listing stays under its table name
  EXPECT_EQ(s.opened(1), s.folder_name() + "/" + kExport + "\n");
  const std::string note = closing_note(kExport, s.folder_name());
  EXPECT_EQ(s.shown(-1).text(22, 10, static_cast<int>(note.size())), note);
  EXPECT_EQ(note.substr(0, 33), cp437("O arquivo se chamará: XA12345.DBF"));
}

TEST(SpreadsheetListing, TheClosingNoteNamesTheFileAndTheRealFolderThenTheRowsAreCleared) {
  XlsScenario s;
  s.make_table({proposal_row("001", "0001", "0101").unidade("un").quantidade(1).valor(5).rate(10)});
  s.run();
  const platform::Screen& note = s.shown(-1);
  const std::string text = closing_note(kSheet, s.folder_name());
  EXPECT_EQ(note.text(22, 10, static_cast<int>(text.size())), text);
  EXPECT_EQ(note.text(20, 3, 45), "Cria arquivo para o EXCEL? <S> p/confirmar...");
  EXPECT_EQ(note.text(20, 49, 1), "S");
  EXPECT_EQ(note.text(2, 41, 8), "RELATXLS");
  EXPECT_EQ(note.text(10, 10, 26), "QUAL O ORCAMENTO?  A123/45");
  // After the key: the note, row 20 and rows 5 to 18 blank; the frame's borders stay.
  const platform::Screen& after = s.screen();
  EXPECT_EQ(after.text(22, 10, 60), std::string(60, ' '));
  EXPECT_EQ(after.text(20, 3, 73), std::string(73, ' '));
  for (int r = 5; r <= 18; ++r) EXPECT_EQ(after.text(r, 0, 78), std::string(78, ' ')) << r;
  EXPECT_EQ(after.text(19, 0, 1), cp437("╔"));
  EXPECT_EQ(after.text(21, 79, 1), cp437("╝"));
  EXPECT_EQ(after.text(20, 79, 1), cp437("║"));
}

TEST(SpreadsheetListing, ClosingNoteFitsSixtyColumns) {
  struct Case {
    const char* folder;
    const char* shown;
  } cases[] = {
      {"/srv/obras", "/srv/obras"},
      {"/home/ana/propostas", ".../ana/propostas"},
      {"/home/ana/orcamentos-de-2026", "...mentos-de-2026"},
      {"/home/jose/licitações", ".../licitações"},
      {"/tmp/\xE2\x82\xAC", "/tmp/?"},  // a character that the code page lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string note = closing_note(kSheet, c.folder);
    EXPECT_EQ(note, cp437("O arquivo se chamará: XA12345.xls na pasta ") +
                        platform::cp437_from_utf8(c.shown, [](char32_t) { return '?'; }));
    EXPECT_LE(note.size(), 60u);
  }
}

// Stopping before the listing leaves the export table empty under its table name, even when
// an earlier run left a listing there; a blank number touches no file.
TEST(SpreadsheetListing, StoppingBeforeTheListingLeavesAnEmptyExportTable) {
  const std::string empty = export_bytes({});
  {
    XlsScenario s;  // refused confirmation
    s.make_table(
        {proposal_row("001", "0001", "0101").unidade("un").quantidade(1).valor(5).rate(10)});
    s.folder.write(kExport, export_bytes({"old listing"}));
    s.run("N", false);
    EXPECT_EQ(read_file(kExport), empty);
    EXPECT_FALSE(std::filesystem::exists(kSheet));
    EXPECT_FALSE(std::filesystem::exists("opened"));
    EXPECT_EQ(s.screen().text(20, 3, 73), std::string(73, ' '));
    EXPECT_TRUE(std::filesystem::exists("indice.ntx"));
  }
  {
    XlsScenario s;  // no proposal of that number
    s.term.type(kNumber);
    s.term.push(' ');
    RELATXLS(s.rt);
    EXPECT_EQ(s.shown(-1).text(20, 3, 34), "Arquivo de proposta inexistente!!!");
    EXPECT_EQ(read_file(kExport), empty);
    EXPECT_EQ(s.rt.tables.selected(), 1);
    EXPECT_NE(s.rt.tables.in(2), nullptr);
  }
  {
    XlsScenario s;  // a number typed in part: names with blanks, used as they are
    s.make_table(
        {proposal_row("001", "0001", "0101").unidade("un").quantidade(1).valor(5).rate(10)});
    s.term.type("A12\r ");
    RELATXLS(s.rt);
    EXPECT_EQ(s.shown(-1).text(20, 3, 34), "Arquivo de proposta inexistente!!!");
    EXPECT_EQ(read_file("XA12   .DBF"), empty);
  }
  for (int leave : {int{'\r'}, platform::key::kEsc}) {
    XlsScenario s;  // blank number
    s.term.push(leave);
    RELATXLS(s.rt);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // the recorder
  }
  {
    XlsScenario s;  // a number that would reach another folder
    s.term.type("/12345");
    s.term.push(' ');
    RELATXLS(s.rt);
    EXPECT_EQ(s.shown(-1).text(20, 3, 34), "Arquivo de proposta inexistente!!!");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
  }
}

// Another copy of the program holding the export table: its creation goes to the error
// dialog, which names the holder. "Prosseguir" goes back at once, the held table untouched;
// "Repetir" once the other copy has let go empties it and lists as usual.
TEST(SpreadsheetListing, AnExportTableHeldElsewhereStopsTheListing) {
  for (bool retry : {false, true}) {
    SCOPED_TRACE(retry);
    XlsScenario s;
    s.make_table(
        {proposal_row("001", "0001", "0101").unidade("un").quantidade(1).valor(5).rate(10)});
    s.folder.write(kExport, export_bytes({"held"}));
    auto holder = platform::Table::open_exclusive(kExport);
    ASSERT_TRUE(holder);
    std::string message;
    s.term.at_wait = [&](const platform::Screen& screen) {
      if (message.empty()) message = testing_support::last_dialog_message({screen});
      if (retry && !message.empty()) holder.reset();
    };
    s.run(retry ? "rS" : "p", retry);
    EXPECT_NE(message.find("sendo usado por outro programa"), std::string::npos) << message;
    for (const platform::Screen& shown : s.term.shown)
      EXPECT_EQ(shown.text(20, 3, 24).find("sendo usado"), std::string::npos);
    EXPECT_EQ(s.rt.tables.in(2), nullptr);
    holder.reset();
    if (retry) {
      EXPECT_EQ(rows_of(kSheet).size(), 16u);
    } else {
      EXPECT_EQ(rows_of(kExport), std::vector<std::string>{"held"});
      EXPECT_FALSE(std::filesystem::exists(kSheet));
    }
  }
}

// A proposal without the discount column is refused with a message, not ended by an error.
TEST(SpreadsheetListing, AProposalWithoutTheDiscountColumnIsRefused) {
  XlsScenario s;
  std::vector<platform::ColumnSpec> cols = testing_support::proposal_columns();
  cols.pop_back();  // PERCENTUAL
  platform::DbfFile::create(kProposal, cols, 0);
  s.term.type(kNumber);
  s.term.push(' ');
  RELATXLS(s.rt);
  EXPECT_EQ(s.shown(-1).text(20, 3, 35), "Proposta sem a coluna PERCENTUAL!!!");
  EXPECT_EQ(read_file(kExport), export_bytes({}));
  EXPECT_FALSE(std::filesystem::exists(kSheet));
}

TEST(SpreadsheetListing, AMissingOpenerStillLeavesTheListingNamedInTheNote) {
  XlsScenario s;
  s.rt.settings.opener = "tarnevio-no-such-opener";
  s.make_table({proposal_row("001", "0001", "0101").unidade("un").quantidade(1).valor(5).rate(10)});
  s.run();
  EXPECT_EQ(rows_of(kSheet).size(), 16u);
  EXPECT_EQ(s.shown(-1).text(22, 10, 33), cp437("O arquivo se chamará: XA12345.xls"));
}

TEST(SpreadsheetListing, TheSpreadsheetReadsBackWithAnIndependentDbfReader) {
  if (!testing_support::python_has("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
  XlsScenario s;
  s.make_table({proposal_row("001", "0001", "0101")
                    .unidade("un")
                    .quantidade(2)
                    .valor(7.5)
                    .rate(10)
                    .percentual(2.5),
                proposal_row("002", "0001", "0201").unidade("m2").quantidade(1).valor(3).rate(20)});
  s.run();
  const char* reader = R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], load=True, encoding='cp437', char_decode_errors='strict')
assert [f.name for f in t.fields] == ['DRUX'] and t.fields[0].length == 130, t.fields
assert t.date.year == 2024 and t.date.month == 3 and t.date.day == 5, t.date
print(len(t.records), len(t.deleted))
for r in t.records:
    print(r['DRUX'].rstrip())
)";
  int status = -1;
  const std::string out =
      testing_support::run_script(s.folder, testing_support::system_python(), "reader.py", reader,
                                  s.folder.file(kSheet), &status);
  ASSERT_EQ(status, 0) << out;
  const std::vector<std::string> rows = rows_of(kSheet);
  EXPECT_EQ(rows.size(), 15u + 2 + 4 + 1);
  std::string expected = std::to_string(rows.size()) + " 0\n";
  for (const std::string& l : rows) expected += l + "\n";
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace reports
