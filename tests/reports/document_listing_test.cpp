#include "reports/document_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "reports/document_lines.h"
#include "reports/report_proposal.h"
#include "tests/support/own_files.h"
#include "tests/support/proposal_fixture.h"
#include "tests/support/table_fixture.h"

namespace reports {
namespace {

using testing_support::kNumber;
using testing_support::kTableName;
using testing_support::ProposalRow;
using testing_support::read_file;

// ---- the expected file, built from the layout alone ----

// Texts placed at their columns on one row: blanks lead up to each text's column.
std::string placed(const std::vector<std::pair<int, std::string>>& texts) {
  std::string line;
  for (const auto& [col, text] : texts) {
    line.resize(static_cast<size_t>(col), ' ');
    line += text;
  }
  return line;
}

// A text right-aligned in `width` columns.
std::string right(const std::string& text, int width) {
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

// One page: the line of every row that holds text (row 0 never does).
using Page = std::map<int, std::string>;

// The bytes of the file: CR LF before each row, FF CR between pages and at the end.
std::string file_of(const std::vector<Page>& pages) {
  std::string out;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) out += "\x0C\x0D";
    const int last = pages[p].rbegin()->first;
    for (int row = 1; row <= last; ++row) {
      out += "\x0D\x0A";
      if (auto it = pages[p].find(row); it != pages[p].end()) out += it->second;
    }
  }
  return out + "\x0C\x0D";
}

const std::string kDashes(60, '-');

// The page header with the page number, the budget as stored and the discount text.
Page header(int pag, const std::string& budget, const std::string& discount) {
  return {{1, "  " + kDashes},
          {2, "  DATA : 05/03/24"},
          {3, "  LISTAGEM DE ORCAMENTOS           ANEXO D           pag:" +
                  right(std::to_string(pag), 3)},
          {4, "  " + kDashes},
          {5, "  NUMERO DO ORCAMENTO: " + budget + "       Desconto: " + discount + "%"},
          {7,
           " SEQ  COMPOSICAO   UNID     QUANTIDADE                PRECO           TOTALsBDI"
           "   BDI             TOTALcBDI"}};
}

const std::string kBlankBudget = "      ";  // ORCAMENTO is 6 characters wide

// An item line from the texts the pictures give.
std::string item_line(const std::string& nordem, const std::string& composicao,
                      const std::string& quantity, const std::string& price,
                      const std::string& without, const std::string& rate,
                      const std::string& with) {
  return placed({{1, nordem},
                 {5, composicao},
                 {19, "m2 "},
                 {25, right(quantity, 13)},
                 {41, right(price, 18)},
                 {61, right(without, 18)},
                 {81, right(rate, 6)},
                 {89, right(with, 18)}});
}

std::string total_line(const std::string& label, const std::string& amount) {
  return placed({{41, label}, {69, right(amount, 18)}});
}

// ---- fixture ----

// The document tests' row of a budget and item: composition "01.001." and the item's last
// three digits, in "m2", at 4.27 %; a case names the other numbers.
testing_support::ProposalRowBuilder row(const std::string& orcamento, const std::string& nordem) {
  return testing_support::proposal_row(orcamento, nordem, "01.001." + nordem.substr(1))
      .unidade("m2")
      .percentual(4.27);
}

// n items of one budget, each 10,00 x 1,00 at 25 % (total 12,50 with overhead).
std::vector<ProposalRow> budget(const std::string& orcamento, int n, double percentual = 4.27) {
  std::vector<ProposalRow> rows;
  for (int i = 1; i <= n; ++i) {
    char nordem[16];
    std::snprintf(nordem, sizeof nordem, "%04d", i);
    rows.push_back(row(orcamento, nordem).quantidade(1).valor(10).rate(25).percentual(percentual));
  }
  return rows;
}

// The expected item line of budget()'s rows.
std::string budget_item(int i) {
  char nordem[16];
  std::snprintf(nordem, sizeof nordem, "%04d", i);
  return item_line(nordem, std::string("01.001.") + (nordem + 1) + "   ", "1,00", "10,00", "10,00",
                   "25,00", "12,50");
}

struct DocScenario : testing_support::ProposalScenario {
  // The opener: a recorder that notes each name it is given.
  DocScenario() {
    rt.settings.opener = testing_support::write_opener_recorder(folder, "opener.sh", "opened.txt");
  }

  // Runs the listing with the number typed and the answer to the confirmation.
  void run(const std::string& answer = "S") { run_routine(RELDOC, kNumber + answer); }

  std::string doc() const { return read_file(folder.file("anexod.doc")); }
  // The names the opener was given, once it ran `runs` times.
  std::string opened(std::size_t runs) const {
    return testing_support::opener_record(folder.file("opened.txt"), runs);
  }
  // The document as the opener is handed it: its full path.
  std::string full_path() const {
    return (std::filesystem::canonical(folder.path()) / "anexod.doc").string();
  }
};

// Shows where two files first differ.
::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  auto around = [&](const std::string& s) {
    std::string out;
    for (size_t k = i < 20 ? 0 : i - 20; k < s.size() && k < i + 40; ++k) {
      const auto b = static_cast<unsigned char>(s[k]);
      if (b < 0x20) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", b);
        out += hex;
      } else {
        out += s[k];
      }
    }
    return out;
  };
  return ::testing::AssertionFailure()
         << "first difference at byte " << i << " of " << got.size() << " (expected " << want.size()
         << ")\n got: " << around(got) << "\nwant: " << around(want);
}

// The end section of a single-rate listing after the last item row `last` of a page, on
// that page: budget total, total without overhead, one group, overhead total, grand total.
void end_section(Page& page, int last, const std::string& budget_total, const std::string& without,
                 const std::string& rate, const std::string& overhead, const std::string& with) {
  page[last + 2] = total_line("TOTAL ORCAMENTO         :", budget_total);
  page[last + 6] = total_line("TOTAL GERAL s/BDI       :", without);
  page[last + 8] = total_line("BDI Padrao       (" + rate + "): ", overhead);
  page[last + 9] = total_line("BDI Total               : ", overhead);
  page[last + 10] = total_line("TOTAL GERAL c/BDI       :", with);
}

// ---- tests ----

TEST(DocumentListing, EmptyTableGivesOnePageOfZeroTotals) {
  // No row at all, and only a deleted one: the same single page.
  for (bool deleted_row : {false, true}) {
    DocScenario s;
    std::vector<ProposalRow> rows;
    if (deleted_row) {
      rows.push_back(row("001", "0001").quantidade(1).valor(10).rate(25));
      rows.back().deleted = true;
    }
    s.make_table(rows);
    s.run();
    Page p = header(1, kBlankBudget, "  0.00");
    p[8] = total_line("TOTAL ORCAMENTO         :", "0,00");
    p[12] = total_line("TOTAL GERAL s/BDI       :", "0,00");
    p[14] = total_line("BDI Padrao       (0.00): ", "0,00");
    p[15] = total_line("BDI Total               : ", "0,00");
    p[16] = total_line("TOTAL GERAL c/BDI       :", "0,00");
    const std::string doc = s.doc();
    EXPECT_TRUE(same_bytes(doc, file_of({p}))) << "deleted row: " << deleted_row;
    EXPECT_EQ(doc.substr(0, 4), "\r\n  ") << "no separator before the first page";
    EXPECT_EQ(s.opened(1), s.full_path() + "\n");
    EXPECT_EQ(s.rt.printer.target_name(), "LPT1");
    EXPECT_EQ(s.rt.tables.current(), nullptr);
  }
}

TEST(DocumentListing, ItemLineAmountsAndTotals) {
  DocScenario s;
  s.make_table({row("001", "0001").quantidade(3.5).valor(12.34).rate(22.5).percentual(-3),
                row("001", "0002").quantidade(1000).valor(1234567.89).rate(10).percentual(-3)});
  s.run();
  Page p = header(1, "001   ", "  3.00");
  p[8] = item_line("0001", "01.001.001   ", "3,50", "12,34", "43,19", "22,50", "52,90");
  p[9] = item_line("0002", "01.001.002   ", "1.000,00", "1.234.567,89", "1.234.567.890,00", "10,00",
                   "1.358.024.679,00");
  // Overheads 9,71 and 123.456.789,00.
  p[11] = total_line("TOTAL ORCAMENTO         :", "1.358.024.731,90");
  p[15] = total_line("TOTAL GERAL s/BDI       :", "1.234.567.933,19");
  p[17] = total_line("BDI Padrao       (22.50): ", "9,71");
  p[18] = total_line("BDI Diferenciado (10.00): ", "123.456.789,00");
  p[19] = total_line("BDI Total               : ", "123.456.798,71");
  p[20] = total_line("TOTAL GERAL c/BDI       :", "1.358.024.731,90");
  EXPECT_TRUE(same_bytes(s.doc(), file_of({p})));
}

TEST(DocumentListing, TwentyEightItemsFillThePage) {
  DocScenario s;
  s.make_table(budget("001", 28));
  s.run();
  Page p1 = header(1, "001   ", " -4.27");
  for (int i = 1; i <= 28; ++i) p1[7 + i] = budget_item(i);
  // The budget total begins page 2, whose header has no row to show.
  Page p2 = header(2, kBlankBudget, "  0.00");
  p2[8] = total_line("TOTAL ORCAMENTO         :", "350,00");
  p2[12] = total_line("TOTAL GERAL s/BDI       :", "280,00");
  p2[14] = total_line("BDI Padrao       (25.00): ", "70,00");
  p2[15] = total_line("BDI Total               : ", "70,00");
  p2[16] = total_line("TOTAL GERAL c/BDI       :", "350,00");
  EXPECT_TRUE(same_bytes(s.doc(), file_of({p1, p2})));
}

TEST(DocumentListing, BudgetChangeOnAFullPage) {
  DocScenario s;
  std::vector<ProposalRow> rows = budget("001", 28);
  rows.push_back(row("002", "0001").quantidade(2).valor(10).rate(25).percentual(12.5));
  s.make_table(rows);
  s.run();
  Page p1 = header(1, "001   ", " -4.27");
  for (int i = 1; i <= 28; ++i) p1[7 + i] = budget_item(i);
  // A page begun for the full page already shows the new budget; the old total stands alone.
  Page p2 = header(2, "002   ", "-12.50");
  p2[9] = total_line("TOTAL ORCAMENTO         :", "350,00");
  Page p3 = header(3, "002   ", "-12.50");
  p3[8] = item_line("0001", "01.001.001   ", "2,00", "10,00", "20,00", "25,00", "25,00");
  end_section(p3, 8, "25,00", "300,00", "25.00", "75,00", "375,00");
  EXPECT_TRUE(same_bytes(s.doc(), file_of({p1, p2, p3})));
}

TEST(DocumentListing, TwoBudgetsTwoPages) {
  DocScenario s;
  std::vector<ProposalRow> rows = budget("002", 2, -1);
  for (const ProposalRow& r : budget("001", 3)) rows.push_back(r);  // listed first
  s.make_table(rows);
  s.run();
  Page p1 = header(1, "001   ", " -4.27");
  for (int i = 1; i <= 3; ++i) p1[7 + i] = budget_item(i);
  p1[12] = total_line("TOTAL ORCAMENTO         :", "37,50");
  Page p2 = header(2, "002   ", "  1.00");
  for (int i = 1; i <= 2; ++i) p2[7 + i] = budget_item(i);
  end_section(p2, 9, "25,00", "50,00", "25.00", "12,50", "62,50");
  const std::string doc = s.doc();
  EXPECT_TRUE(same_bytes(doc, file_of({p1, p2})));
  const std::string second_page = std::string("\x0C\x0D\x0D\x0A  ") + kDashes;
  EXPECT_NE(doc.find(second_page), std::string::npos);
}

TEST(DocumentListing, OverheadRateGroups) {
  struct Case {
    std::vector<double> rates;                       // one item of 100,00 per rate, in index order
    std::vector<std::pair<int, std::string>> lines;  // row offset from the last item, text
  };
  // Items on rows 8 on; the total without overhead stands on last + 6.
  const Case cases[] = {
      // 25, 0, 30: no "BDI Diferenciado" line, since the second rate is 0.
      {{25, 0, 30},
       {{8, total_line("BDI Padrao       (25.00): ", "25,00")},
        {9, total_line("BDI Fantasma     (30.00): ", "30,00")},
        {10, total_line("BDI Total               : ", "55,00")},
        {11, total_line("TOTAL GERAL c/BDI       :", "355,00")}}},
      // A fourth rate is in the budget total but in no group.
      {{10, 20, 30, 40},
       {{8, total_line("BDI Padrao       (10.00): ", "10,00")},
        {9, total_line("BDI Diferenciado (20.00): ", "20,00")},
        {10, total_line("BDI Fantasma     (30.00): ", "30,00")},
        {11, total_line("BDI Total               : ", "60,00")},
        {12, total_line("TOTAL GERAL c/BDI       :", "460,00")}}},
  };
  for (const Case& c : cases) {
    DocScenario s;
    std::vector<ProposalRow> rows;
    double with = 0, without = 0;
    for (size_t i = 0; i < c.rates.size(); ++i) {
      rows.push_back(
          row("001", "000" + std::to_string(i + 1)).quantidade(1).valor(100).rate(c.rates[i]));
      without += 100;
      with += 100 + c.rates[i];
    }
    s.make_table(rows);
    s.run();
    Page p = header(1, "001   ", " -4.27");
    for (size_t i = 0; i < c.rates.size(); ++i) {
      char rate[16];
      std::snprintf(rate, sizeof rate, "%.2f", c.rates[i]);
      std::string rate_text = rate;
      rate_text[rate_text.size() - 3] = ',';
      char total[32];
      std::snprintf(total, sizeof total, "%.2f", 100 + c.rates[i]);
      std::string total_text = total;
      total_text[total_text.size() - 3] = ',';
      p[8 + static_cast<int>(i)] =
          item_line("000" + std::to_string(i + 1), "01.001.00" + std::to_string(i + 1) + "   ",
                    "1,00", "100,00", "100,00", rate_text, total_text);
    }
    const int last = 7 + static_cast<int>(c.rates.size());
    char budget_total[32];
    std::snprintf(budget_total, sizeof budget_total, "%.2f", with);
    std::string bt = budget_total;
    bt[bt.size() - 3] = ',';
    p[last + 2] = total_line("TOTAL ORCAMENTO         :", bt);
    p[last + 6] =
        total_line("TOTAL GERAL s/BDI       :", std::to_string(static_cast<int>(without)) + ",00");
    for (const auto& [offset, text] : c.lines) p[last + offset] = text;
    EXPECT_TRUE(same_bytes(s.doc(), file_of({p}))) << c.rates.size() << " rates";
  }
}

TEST(DocumentListing, EndSectionAcrossAPageBreak) {
  // 20 items on rows 8 to 27: the total without overhead stands on row 33.
  struct Case {
    std::vector<double> rates;  // of the last three items (the others at 25)
    Page tail_on_page1;         // rows 35 to 37 of page 1
    Page page2;                 // the rows of page 2 below its header
  };
  const Case cases[] = {
      // Three groups: the second group's line on row 36, the rest on a new page.
      {{10, 20, 25},
       {{35, total_line("BDI Padrao       (25.00): ", "90,00")},
        {36, total_line("BDI Diferenciado (10.00): ", "2,00")}},
       {{9, total_line("BDI Fantasma     (20.00): ", "4,00")},
        {10, total_line("BDI Total               : ", "96,00")},
        {11, total_line("TOTAL GERAL c/BDI       :", "496,00")}}},
      // One group: the overhead total on row 36, the grand total on row 8 of a new page.
      {{25, 25, 25},
       {{35, total_line("BDI Padrao       (25.00): ", "100,00")},
        {36, total_line("BDI Total               : ", "100,00")}},
       {{8, total_line("TOTAL GERAL c/BDI       :", "500,00")}}},
  };
  for (const Case& c : cases) {
    DocScenario s;
    std::vector<ProposalRow> rows;
    for (int i = 1; i <= 20; ++i) {
      const double rate = i <= 17 ? 25 : c.rates[static_cast<size_t>(i - 18)];
      rows.push_back(row("001", (i < 10 ? "000" : "00") + std::to_string(i))
                         .quantidade(1)
                         .valor(20)
                         .rate(rate));
    }
    s.make_table(rows);
    s.run();
    Page p1 = header(1, "001   ", " -4.27");
    double with = 0;
    for (int i = 1; i <= 20; ++i) {
      const double rate = i <= 17 ? 25 : c.rates[static_cast<size_t>(i - 18)];
      const std::string nordem = (i < 10 ? "000" : "00") + std::to_string(i);
      char rate_text[16], total[16];
      std::snprintf(rate_text, sizeof rate_text, "%.2f", rate);
      std::snprintf(total, sizeof total, "%.2f", 20 + rate / 5);
      std::string r = rate_text, t = total;
      r[r.size() - 3] = ',';
      t[t.size() - 3] = ',';
      p1[7 + i] =
          item_line(nordem, "01.001." + nordem.substr(1) + "   ", "1,00", "20,00", "20,00", r, t);
      with += 20 + rate / 5;
    }
    char bt[32];
    std::snprintf(bt, sizeof bt, "%.2f", with);
    std::string budget_total = bt;
    budget_total[budget_total.size() - 3] = ',';
    p1[29] = total_line("TOTAL ORCAMENTO         :", budget_total);
    p1[33] = total_line("TOTAL GERAL s/BDI       :", "400,00");
    for (const auto& [r, text] : c.tail_on_page1) p1[r] = text;
    Page p2 = header(2, kBlankBudget, "  0.00");
    for (const auto& [r, text] : c.page2) p2[r] = text;
    EXPECT_TRUE(same_bytes(s.doc(), file_of({p1, p2}))) << "rates " << c.rates[0];
  }
}

TEST(DocumentListing, DiscountSigns) {
  const std::pair<double, std::string> cases[] = {
      {12.5, "-12.50%"}, {-3, "  3.00%"},  {0, "  0.00%"},
      {4.27, " -4.27%"}, {100, "******%"}, {-999.99, "999.99%"},
  };
  for (const auto& [percentual, text] : cases) {
    EXPECT_EQ(doc_budget_line("001   ", percentual),
              "NUMERO DO ORCAMENTO: 001          Desconto: " + text)
        << percentual;
  }
  EXPECT_EQ(listing_title_line(1000).substr(55), "***");
}

TEST(DocumentListing, SecondListingOverwritesAndNumbersFromOne) {
  DocScenario s;
  s.make_table(budget("001", 28));
  s.run();
  ASSERT_NE(s.doc().find("pag:  2"), std::string::npos);
  s.make_table({});
  s.run();
  const std::string doc = s.doc();
  EXPECT_EQ(doc.find("pag:  2"), std::string::npos);
  EXPECT_NE(doc.find("pag:  1"), std::string::npos);
  EXPECT_EQ(doc.substr(0, 4), "\r\n  ");
  EXPECT_EQ(doc.substr(doc.size() - 2), "\x0C\x0D");
  EXPECT_EQ(s.opened(2), s.full_path() + "\n" + s.full_path() + "\n");
}

TEST(DocumentListing, RefusedConfirmationLeavesTheOldFile) {
  for (const std::string answer : {"N", "\x1B", "\r"}) {
    DocScenario s;
    s.folder.write("anexod.doc", "older listing");
    s.make_table(budget("001", 2));
    s.run(answer);
    EXPECT_EQ(s.doc(), "older listing");
    EXPECT_EQ(s.opened(0), "") << "nothing opened";
    // The table stays open for the report menu to close.
    ASSERT_NE(s.rt.tables.current(), nullptr);
    EXPECT_EQ(s.screen().text(20, 3, 73), std::string(73, ' '));
    EXPECT_EQ(s.screen().text(10, 10, 18), std::string(18, ' '));
  }
}

TEST(DocumentListing, BlankNumberMissingTableOrColumn) {
  {
    DocScenario s;
    s.term.push(platform::key::kEsc);
    RELDOC(s.rt);
    EXPECT_FALSE(std::filesystem::exists(s.folder.file("anexod.doc")));
    EXPECT_EQ(s.rt.tables.current(), nullptr);
  }
  {
    DocScenario s;
    s.term.type(kNumber);
    s.term.type("x");  // the key after the message
    RELDOC(s.rt);
    EXPECT_EQ(s.shown(-1).text(20, 3, 34), "Arquivo de proposta inexistente!!!");
    EXPECT_FALSE(std::filesystem::exists(s.folder.file("anexod.doc")));
  }
  {
    // Every page header reads the discount: a table without it is refused before the file.
    DocScenario s;
    std::vector<platform::ColumnSpec> columns = testing_support::proposal_columns();
    columns.pop_back();
    ASSERT_EQ(columns.size(), 9u);
    platform::DbfFile::create(s.folder.file(kTableName), columns, 0);
    s.term.type(kNumber);
    s.term.type("x");
    RELDOC(s.rt);
    EXPECT_EQ(s.shown(-1).text(20, 3, 35), "Proposta sem a coluna PERCENTUAL!!!");
    EXPECT_FALSE(std::filesystem::exists(s.folder.file("anexod.doc")));
    EXPECT_EQ(s.opened(0), "");
  }
}

TEST(DocumentListing, FileThatCannotBeCreatedIsNeitherListedNorOpened) {
  DocScenario s;
  std::filesystem::create_directory(s.folder.file("anexod.doc"));  // a file cannot take its place
  s.make_table(budget("001", 2));
  s.term.type(kNumber);
  s.term.type("S");
  s.term.type("P");  // "Prosseguir" in the error dialog
  RELDOC(s.rt);
  EXPECT_EQ(s.term.pending(), 0u);
  EXPECT_EQ(s.opened(0), "");
  EXPECT_FALSE(std::filesystem::exists(s.folder.file("LPT1"))) << "nothing went to the printer";
  EXPECT_EQ(s.rt.printer.target_name(), "LPT1");
  EXPECT_EQ(s.rt.tables.current(), nullptr);
}

TEST(DocumentListing, FileThatCannotBeWrittenIsNotOpenedAndTheNextListingBeginsClean) {
  // A short listing fails when it is completed; a long one half-way, when its buffer fills.
  for (int items : {2, 6000}) {
    DocScenario s;
    const std::string older = "older listing\r\n\x0C\r";
    s.folder.write("anexod.doc", older);
    s.make_table(budget("001", items));
    // From the confirmation on, writes past the first kilobyte fail, as on a full disk.
    std::optional<testing_support::FileSizeLimit> full;
    s.term.at_wait = [&](const platform::Screen& screen) {
      if (!full && screen.text(20, 3, 7) == "Prepare") full.emplace(1024);
    };
    s.term.type(kNumber);
    s.term.type("S");
    s.term.type("P");  // "Prosseguir" in the error dialog
    RELDOC(s.rt);
    full.reset();
    s.term.at_wait = nullptr;
    EXPECT_NE(testing_support::last_dialog_message(s.term.shown), "") << items;
    EXPECT_EQ(s.term.pending(), 0u) << items;
    EXPECT_EQ(s.opened(0), "") << items;
    EXPECT_EQ(s.doc(), older) << items << ": the older document stays byte for byte";
    EXPECT_EQ(testing_support::files_in(s.folder), (std::set<std::string>{"DA12345.DBF", "anexod.doc", "indice.ntx",
                                                          "opener.sh"}))
        << items << ": no temporary file is left";
    EXPECT_EQ(s.rt.printer.head_row(), 0) << items;
    EXPECT_EQ(s.rt.printer.head_col(), 0) << items;
    EXPECT_EQ(s.rt.printer.target_name(), "LPT1");

    s.run();
    const std::string doc = s.doc();
    EXPECT_EQ(doc.substr(0, 4), "\r\n  ") << "no separator before the first page";
    EXPECT_EQ(s.opened(1), s.full_path() + "\n");
  }
}

}  // namespace
}  // namespace reports
