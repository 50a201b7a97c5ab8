// The element listing on the headless terminal with the printer's "LPT1" a file in the
// scenario's folder: the header and row bytes, the page breaks at 25, 26 and 27 rows, the
// names read from the caller and assigned for it, the screen texts and the empty table.
#include "reports/element_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/table/dbf.h"
#include "platform/table/table.h"
#include "tests/support/scenario.h"
#include "tests/support/table_fixture.h"

namespace {

using platform::Value;

struct Element {
  std::string code, description, unit;
  double value = 0;
  std::string comment;
  bool deleted = false;
};

std::vector<platform::ColumnSpec> element_columns(int code_width = 13) {
  return {{"CODELEM", 'C', code_width, 0},
          {"DELEM", 'C', 47, 0},
          {"UELEM", 'C', 10, 0},
          {"VELEM", 'N', 18, 4},
          {"COMENT", 'C', 35, 0}};
}

// Rows "E001", "E002", ... with values 1, 2, ...
std::vector<Element> numbered(int n) {
  std::vector<Element> rows;
  for (int i = 1; i <= n; ++i) {
    std::string code = std::to_string(1000 + i).substr(1);
    rows.push_back({"E" + code, "Elemento " + code, "KG", static_cast<double>(i), "ok"});
  }
  return rows;
}

struct ElementScenario : testing_support::Scenario {
  // The caller of the listing: its own variables.
  platform::Names::Scope caller{rt.names};

  explicit ElementScenario(platform::Settings settings = {})
      : Scenario(25, 80, true, std::move(settings)) {
    rt.tables.set_hide_deleted(true);
  }

  // Creates "ELEM.DBF" with the rows and opens it in work area 1, as a caller would.
  void open_table(const std::vector<Element>& rows,
                  const std::vector<platform::ColumnSpec>& cols = element_columns()) {
    const std::string path = folder.file("ELEM.DBF");
    platform::DbfFile::create(path, cols, 0);
    {
      auto t = platform::Table::open_exclusive(path);
      for (const Element& e : rows) {
        t->append_blank();
        t->write_text("CODELEM", e.code);
        t->write_text("DELEM", e.description);
        t->write_text("UELEM", e.unit);
        t->write_number("VELEM", e.value);
        if (t->has_column("COMENT")) t->write_text("COMENT", e.comment);
        if (e.deleted) t->set_deleted(true);
      }
      t->close();
    }
    ASSERT_TRUE(rt.tables.open("ELEM.DBF"));
  }

  // Runs the listing with one key for the readiness prompt.
  std::string print(int key = platform::key::kEnter) {
    term.push(key);
    reports::IMPRIMELEM(rt);
    EXPECT_EQ(term.pending(), 0u) << "keys left over";
    return printed();
  }
  std::string printed() const { return testing_support::read_file(folder.file("LPT1")); }
};

// The printed pages as a printer lays them out: a page per FF CR, a line per CR LF, a lone
// CR back to column 0 (what follows overprints: a blank leaves the character under it).
// Bytes before the first FF CR make page 0.
using Page = std::vector<std::string>;
std::vector<Page> pages_of(const std::string& bytes) {
  std::vector<Page> pages(1, Page(1));
  size_t line = 0, col = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char b = bytes[i];
    if (b == '\f' && i + 1 < bytes.size() && bytes[i + 1] == '\r') {
      pages.emplace_back(1);
      line = col = 0;
      ++i;
    } else if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      if (++line >= pages.back().size()) pages.back().resize(line + 1);
      col = 0;
      ++i;
    } else if (b == '\r') {
      col = 0;
    } else {
      std::string& text = pages.back()[line];
      if (text.size() <= col) text.resize(col + 1, ' ');
      if (b != ' ') text[col] = b;
      ++col;
    }
  }
  return pages;
}

const std::string kHyphens(131, '-');
const std::string kTitulo1 =
    "COD.ELEM       DESCRICAO                                    UNIDADE       VALOR       "
    "         COMENTARIO";

// The header bytes from the head at (0, 0) after the eject, for MA "0326".
std::string header_bytes() {
  return "\r\n " + kHyphens + "\r\n" + std::string(30, ' ') + " D R U X  -  VALTREMA" +
         std::string(49, ' ') + "03/26" + "\r\n" + std::string(5, ' ') +
         "LISTAGEM CRITICA DO MOV. DE ELEMENTARES" + std::string(26, ' ') + "***  BRELMONTO  ***" +
         "\r\n " + kHyphens + "\r\n\r\n " + kTitulo1;
}

TEST(ElementListing, PrintsTheHeaderAndEachRowByteForByte) {
  ElementScenario s;
  s.rt.names.assign("MA", "0326");
  s.open_table({{"E01", "CIMENTO", "SC", 1234.5, "lote 1"},
                {"E02", "AREIA", "M3", 0.5, "lavada"},
                {"E03", "APAGADO", "UN", 9, "", true}});
  const std::string bytes = s.print();

  // From column 93 after VELEM, four blanks reach COMENT; the next row starts two lines on.
  const std::string row1 = std::string(3, ' ') + "E01          " + "CIMENTO" +
                           std::string(40, ' ') + "SC        " + std::string(10, ' ') +
                           "1,234.5000" + "    " + "lote 1" + std::string(29, ' ');
  const std::string row2 = std::string(3, ' ') + "E02          " + "AREIA" + std::string(42, ' ') +
                           "M3        " + std::string(14, ' ') + "0.5000" + "    " + "lavada" +
                           std::string(29, ' ');
  EXPECT_EQ(bytes, "\f\r" + header_bytes() + "\r\n\r\n" + row1 + "\r\n\r\n" + row2);
}

struct PagesCase {
  int rows;
  size_t pages;          // pages printed
  int last_row_line;     // line of the last row, on the page it stands on
  size_t last_row_page;  // 1-based
  double L_after;
};

TEST(ElementListing, BreaksPagesAfterTwentySixRowsAndLeavesAHeaderOnlyPage) {
  for (const PagesCase& c : {PagesCase{25, 1, 56, 1, 58}, PagesCase{26, 2, 58, 1, 8},
                             PagesCase{27, 2, 8, 2, 10}, PagesCase{1, 1, 8, 1, 10}}) {
    SCOPED_TRACE(c.rows);
    ElementScenario s;
    s.caller.own("L");  // the caller's variable receives the line
    s.rt.names.assign("MA", "0326");
    s.open_table(numbered(c.rows));
    const std::string bytes = s.print();
    const std::vector<Page> pages = pages_of(bytes);
    ASSERT_EQ(pages.size(), c.pages + 1);
    EXPECT_EQ(pages[0], Page(1));                       // the output begins with FF CR
    EXPECT_NE(bytes.substr(bytes.size() - 2), "\f\r");  // no eject after the last row
    const std::string last = "E" + std::to_string(1000 + c.rows).substr(1);
    for (size_t p = 1; p < pages.size(); ++p) {
      const Page& page = pages[p];
      ASSERT_GE(page.size(), 7u);
      EXPECT_EQ(page[2].substr(30), " D R U X  -  VALTREMA" + std::string(49, ' ') + "03/26");
      EXPECT_EQ(page[6], " " + kTitulo1);
      const size_t rows_here = page.size() > 7 ? (page.size() - 7) / 2 : 0;
      EXPECT_EQ(rows_here, p < pages.size() - 1 ? 26u : c.rows - 26u * (c.pages - 1)) << p;
      for (size_t line = 8; line < page.size(); line += 2) EXPECT_EQ(page[line - 1], "");
    }
    const Page& on = pages[c.last_row_page];
    ASSERT_GT(on.size(), static_cast<size_t>(c.last_row_line));
    EXPECT_EQ(on[static_cast<size_t>(c.last_row_line)].substr(3, 4), last);
    EXPECT_EQ(s.rt.names.find("L")->number(), c.L_after);
    EXPECT_TRUE(s.rt.tables.table().eof());
  }
}

TEST(ElementListing, EmptyOrAllHiddenTableShowsAndPrintsNothingAndSetsLToOne) {
  for (bool hidden : {false, true}) {
    ElementScenario s;
    s.caller.own("L", 40);
    s.rt.names.assign("MA", "0326");
    s.open_table(hidden ? std::vector<Element>{{"E1", "X", "U", 1, "", true}}
                        : std::vector<Element>{});
    reports::IMPRIMELEM(s.rt);
    EXPECT_EQ(s.term.presents(), 0);  // no wait for a key
    EXPECT_EQ(s.screen().text(19, 10, 10), std::string(10, ' '));
    EXPECT_FALSE(std::filesystem::exists(s.folder.path() / "LPT1"));
    EXPECT_EQ(s.rt.names.find("L")->number(), 1);
    EXPECT_TRUE(s.rt.tables.table().eof());
  }
}

TEST(ElementListing, AnyKeyStartsItAndTheTextsStayWithTheSwitchesOff) {
  ElementScenario s;
  bool help = false;
  s.rt.keys.bind(platform::key::kF1, [&] { help = true; });
  s.rt.names.assign("MA", "0326");
  s.open_table(numbered(2));
  s.print(platform::key::kF1);
  EXPECT_FALSE(help);
  const platform::Screen& at_key = s.shown(0);
  EXPECT_EQ(at_key.text(19, 10, 48), "ATENCAO !  VERIFIQUE SE A IMPRESSORA ESTA LIGADA");
  EXPECT_EQ(at_key.text(20, 10, 29), " TECLE \"ENTER\" QUANDO PRONTO ");
  EXPECT_EQ(at_key.text(23, 10, 10), std::string(10, ' '));
  EXPECT_EQ(s.screen().text(23, 10, 31), "IMPRIMINDO ...                 ");
  EXPECT_EQ(s.screen().text(19, 10, 9), "ATENCAO !");
  EXPECT_FALSE(s.rt.printer.echo());
  EXPECT_FALSE(s.rt.printer.device_printer());
  EXPECT_EQ(s.rt.printer.target_name(), "LPT1");
  // TITULO and TITULO1 belonged to the listing; the caller has none.
  EXPECT_EQ(s.rt.names.find("TITULO"), nullptr);
  EXPECT_EQ(s.rt.names.find("TITULO1"), nullptr);
  EXPECT_EQ(s.rt.names.find("L"), nullptr);
}

TEST(ElementListing, NamesComeFromTheCallerWhenTheTableLacksTheColumn) {
  ElementScenario s;
  std::vector<platform::ColumnSpec> cols = element_columns();
  cols.pop_back();               // no COMENT column
  s.rt.names.assign("MA", "X");  // first two and last two of a one-character text
  s.rt.names.assign("COMENT", "do chamador");
  s.caller.own("TITULO", "antigo");
  s.open_table(numbered(1), cols);
  const std::vector<Page> pages = pages_of(s.print());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1][2].substr(100), "X/X");
  EXPECT_EQ(pages[1][8].substr(97), "do chamador");
  EXPECT_EQ(s.rt.names.find("TITULO")->text(), "LISTAGEM CRITICA DO MOV. DE ELEMENTARES");
}

TEST(ElementListing, AWiderColumnIsOverprintedByTheNext) {
  ElementScenario s;
  s.rt.names.assign("MA", "0326");
  s.open_table({{"ABCDEFGHIJKLMNO", "DESC", "U", -2.25, "c"}}, element_columns(15));
  const std::string bytes = s.print();
  // CODELEM leaves the head at column 18; DELEM at 16 returns the carriage.
  EXPECT_NE(bytes.find("   ABCDEFGHIJKLMNO\r" + std::string(16, ' ') + "DESC"), std::string::npos);
  const std::vector<Page> pages = pages_of(bytes);
  EXPECT_EQ(pages[1][8].substr(0, 20), "   ABCDEFGHIJKLMDESC");
  EXPECT_EQ(pages[1][8].substr(73, 20), std::string(13, ' ') + "-2.2500");
}

TEST(ElementListing, AMissingNameIsToldAndNothingIsPrinted) {
  ElementScenario s;
  std::vector<platform::ColumnSpec> cols = element_columns();
  cols.pop_back();
  s.rt.names.assign("MA", "0326");
  s.open_table(numbered(3), cols);
  s.term.push(platform::key::kEnter);  // the readiness prompt; print() adds the key after
  s.print();
  const std::string message = "Listagem de elementos sem COMENT!!!";
  EXPECT_EQ(s.shown(-1).text(23, 10, static_cast<int>(message.size())), message);
  EXPECT_FALSE(std::filesystem::exists(s.folder.path() / "LPT1"));
}

TEST(ElementListing, APrintCommandGetsTheWholeListingAsOneJobWhenItEnds) {
  testing_support::TempFolder spool;
  const std::string job = spool.file("job");
  spool.write("print.sh", "#!/bin/sh\ncat >> " + job + "\necho end >> " + job + "\n");
  ::chmod(spool.file("print.sh").c_str(), 0755);
  platform::Settings settings;
  settings.printer = "|" + spool.file("print.sh");
  ElementScenario s(settings);
  s.rt.names.assign("MA", "0326");
  s.open_table(numbered(27));
  s.print();
  const std::string bytes = testing_support::read_file(job);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 2), "\f\r");
  // One job, run by the time the listing returns.
  EXPECT_EQ(bytes.find("end\n"), bytes.size() - 4);
  EXPECT_EQ(pages_of(bytes.substr(0, bytes.size() - 4)).size(), 3u);
}

}  // namespace
