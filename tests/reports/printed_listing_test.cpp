#include "reports/printed_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/format.h"
#include "platform/forms/picture.h"
#include "platform/table/dbf.h"
#include "tests/support/proposal_fixture.h"
#include "tests/support/table_fixture.h"

namespace reports {
namespace {

using testing_support::ProposalRow;

const std::string kCatLabel = "TOTAL CATEGORIA  :";
const std::string kBudgetLabel = "TOTAL ORCAM.:";
const std::string kGrandLabel = "TOTAL GERAL :";
const std::string kHeading =
    "SEQ  COMPOSICAO   UNID     QUANTIDADE      BDI          PRECO               TOTAL";

// The printed listing tests' row: in "m2"; a case names the numbers it lists.
testing_support::ProposalRowBuilder row(std::string orcamento, std::string nordem,
                                        std::string composicao) {
  return testing_support::proposal_row(std::move(orcamento), std::move(nordem),
                                       std::move(composicao))
      .unidade("m2");
}

// `n` items of one budget and category, each with a total of 1,00.
void add_items(std::vector<ProposalRow>& rows, const std::string& orc, const std::string& cat,
               int n) {
  for (int i = 0; i < n; ++i) {
    char nordem[16];
    std::snprintf(nordem, sizeof nordem, "%04d", static_cast<int>(rows.size()) + 1);
    rows.push_back(row(orc, nordem, cat + ".001").quantidade(1).valor(1));
  }
}

struct ListingScenario : testing_support::ProposalScenario {
  // Runs the listing with the keys typed; all must be taken.
  void run(const std::string& keys = "A12345S") { run_routine(RELAT1, keys); }
  std::string printed() const { return testing_support::read_file(folder.file("LPT1")); }
};

// The printer's pages (split on FF CR) as rows (split on CR LF), the first page first.
std::vector<std::vector<std::string>> pages(const std::string& bytes) {
  std::vector<std::vector<std::string>> out;
  size_t pos = 0;
  EXPECT_EQ(bytes.compare(0, 2, "\x0C\r"), 0) << "the listing begins with an eject";
  EXPECT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.compare(bytes.size() - 2, 2, "\x0C\r"), 0) << "and ends with one";
  pos = 2;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\x0C\r", pos);
    if (end == std::string::npos) end = bytes.size();
    std::vector<std::string> rows;
    std::string page = bytes.substr(pos, end - pos);
    size_t p = 0;
    while (true) {
      const size_t nl = page.find("\r\n", p);
      rows.push_back(page.substr(p, nl == std::string::npos ? std::string::npos : nl - p));
      if (nl == std::string::npos) break;
      p = nl + 2;
    }
    out.push_back(rows);
    pos = end + 2;
  }
  return out;
}

// The rows of a page whose text holds `what` at `col`.
std::vector<int> rows_with(const std::vector<std::string>& page, const std::string& what,
                           size_t col) {
  std::vector<int> out;
  for (size_t r = 0; r < page.size(); ++r)
    if (page[r].size() >= col + what.size() && page[r].compare(col, what.size(), what) == 0)
      out.push_back(static_cast<int>(r));
  return out;
}

// The rows of a page that hold a detail line (its item number at column 1).
std::vector<int> detail_rows(const std::vector<std::string>& page) {
  std::vector<int> out;
  for (size_t r = 8; r < page.size(); ++r)
    if (page[r].size() > 2 && page[r][0] == ' ' && page[r][1] >= '0' && page[r][1] <= '9')
      out.push_back(static_cast<int>(r));
  return out;
}

// The bytes of a page header for page `pag` and budget `orc`, as the printer gets them.
std::string header(int pag, const std::string& orc) {
  const std::string hyphens(60, '-');
  char pag3[8];
  std::snprintf(pag3, sizeof pag3, "%3d", pag);
  return std::string("\x0C\r\x12\r\n  \x1B") + "E" + hyphens + "\r\n  DATA : 05/03/24\r\n  " +
         "LISTAGEM DE ORCAMENTOS           ANEXO D           pag:" + pag3 + "\r\n  " + hyphens +
         "\x1B"
         "F\x0F\r\n  NUMERO DO ORCAMENTO: " +
         orc + "\r\n\r\n " + kHeading;
}

// A total line from column 0: the label at 37 and the 22-column value at 57.
std::string total(const std::string& label, const std::string& value22) {
  std::string s(37, ' ');
  s += label;
  s.append(57 - s.size(), ' ');
  return s + value22;
}

std::string pad22(const std::string& v) { return std::string(22 - v.size(), ' ') + v; }

TEST(PrintedListing, AnEmptyTablePrintsOnePageWithZeroTotalsOnRows8To12) {
  ListingScenario sc;
  sc.make_table({row("001", "0001", "0101").quantidade(1).valor(1).deleted()});
  sc.run();
  const std::string zero = pad22("0,00");
  const std::string printed = sc.printed();
  EXPECT_EQ(printed, header(1, "      ") + "\r\n" + total(kCatLabel, zero) + "\r\n\r\n" +
                         total(kBudgetLabel, zero) + "\r\n\r\n" + total(kGrandLabel, zero) +
                         "\x0C\r");
  // The channel ends on the screen with the console on; the work area is cleared.
  EXPECT_FALSE(sc.rt.printer.device_printer());
  EXPECT_TRUE(sc.rt.printer.console());
  EXPECT_EQ(sc.rt.printer.head_row(), 0);
  EXPECT_EQ(sc.rt.tables.current(), nullptr);
  EXPECT_EQ(sc.screen().text(20, 3, 10), std::string(10, ' '));

  ListingScenario no_rows;
  no_rows.make_table({});
  no_rows.run();
  EXPECT_EQ(no_rows.printed(), printed);
}

TEST(PrintedListing, OneCategoryRunByteForByteWithTheOverprintedFields) {
  ListingScenario sc;
  sc.make_table({row("001", "0003", "0101.003").quantidade(12.34).valor(3.5).bdin(22.5),
                 row("001", "0001", "0101.001").quantidade(2).valor(1234.5).bdin(10),
                 row("001", "0002", "0101.002").quantidade(1).valor(1000000).bdin(25)});
  sc.run();
  // NORDEM (4) from column 1, COMPOSICAO (13) from 5, UNIDADE (3) from 19, the quantity in
  // columns 25 to 37; then CR and 37 blanks for the price, CR and 57 blanks for the rate,
  // two blanks and the total.
  auto detail = [](const std::string& nordem, const std::string& comp, const std::string& qty,
                   const std::string& price, const std::string& rate, const std::string& tot) {
    return " " + nordem + comp + " m2    " + qty + "\r" + std::string(37, ' ') + price + "\r" +
           std::string(57, ' ') + rate + "  " + tot;
  };
  const std::string expected =
      header(1, "001   ") + "\r\n" +
      detail("0001", "0101.001     ", "         2,00", pad22("1.234,50"), " 10,00",
             pad22("2.715,90")) +
      "\r\n" +
      detail("0002", "0101.002     ", "         1,00", pad22("1.000.000,00"), " 25,00",
             pad22("1.250.000,00")) +
      "\r\n" +
      detail("0003", "0101.003     ", "        12,34", pad22("3,50"), " 22,50", pad22("52,90")) +
      "\r\n\r\n" + total(kCatLabel, pad22("1.252.768,80")) + "\r\n\r\n" +
      total(kBudgetLabel, pad22("1.252.768,80")) + "\r\n\r\n" +
      total(kGrandLabel, pad22("1.252.768,80")) + "\x0C\r";
  EXPECT_EQ(sc.printed(), expected);

  const auto p = pages(sc.printed());
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(kHeading.size(), 81u);
  for (auto [word, col] : {std::pair{"SEQ", 1},
                           {"COMPOSICAO", 6},
                           {"UNID", 19},
                           {"QUANTIDADE", 28},
                           {"BDI", 44},
                           {"PRECO", 57},
                           {"TOTAL", 77}})
    EXPECT_EQ(p[0][7].find(word), static_cast<size_t>(col)) << word;
  EXPECT_EQ(detail_rows(p[0]), (std::vector<int>{8, 9, 10}));
  EXPECT_EQ(rows_with(p[0], kCatLabel, 37), std::vector<int>{12});
  EXPECT_EQ(rows_with(p[0], kBudgetLabel, 37), std::vector<int>{14});
  EXPECT_EQ(rows_with(p[0], kGrandLabel, 37), std::vector<int>{16});
}

TEST(PrintedListing, CategoryRunsAndBudgetsBreakWhereThePageLayoutSays) {
  struct Case {
    const char* what;
    std::vector<ProposalRow> rows;
    // (page, label or "detail", rows) expected
    std::vector<std::tuple<size_t, std::string, std::vector<int>>> expect;
    size_t page_count;
  };
  auto items = [](std::vector<std::pair<std::string, int>> runs, std::string orc = "001") {
    std::vector<ProposalRow> rows;
    for (auto& [cat, n] : runs) add_items(rows, orc, cat, n);
    return rows;
  };
  auto concat = [](std::vector<ProposalRow> a, const std::vector<ProposalRow>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Item numbers keep rising across the budgets, so "indice" order is the order given.
  auto budget2 = [](size_t first, int n) {
    std::vector<ProposalRow> rows;
    for (int i = 0; i < n; ++i) {
      char nordem[16];
      std::snprintf(nordem, sizeof nordem, "%04d", static_cast<int>(first) + i + 1);
      rows.push_back(row("002", nordem, "05.001").quantidade(1).valor(1));
    }
    return rows;
  };
  const std::vector<Case> cases = {
      {"a category break",
       items({{"01", 2}, {"02", 1}}),
       {{0, "detail", {8, 9, 13}},
        {0, kCatLabel, {11, 15}},
        {0, kBudgetLabel, {17}},
        {0, kGrandLabel, {19}}},
       1},
      {"the same two characters again make a run of their own",
       items({{"01", 1}, {"02", 1}, {"01", 1}}),
       {{0, "detail", {8, 12, 16}}, {0, kCatLabel, {10, 14, 18}}},
       1},
      {"last detail of a category on row 59",
       items({{"01", 52}, {"02", 1}}),
       {{0, kCatLabel, {61}}, {0, "detail", {63}}, {1, kCatLabel, {8}}, {1, kGrandLabel, {12}}},
       2},
      {"last detail of a category on row 60",
       items({{"01", 53}, {"02", 1}}),
       {{1, kCatLabel, {8, 12}}, {1, "detail", {10}}, {1, kBudgetLabel, {14}}},
       2},
      {"last detail of a category on row 61",
       items({{"01", 54}, {"02", 1}}),
       {{1, kCatLabel, {9, 13}}, {1, "detail", {11}}},
       2},
      {"last detail on row 57 puts the grand total on a new page",
       items({{"01", 50}}),
       {{0, kCatLabel, {59}}, {0, kBudgetLabel, {61}}, {1, kGrandLabel, {8}}},
       2},
      {"a new budget after a detail on row 60",
       concat(items({{"01", 53}}), budget2(53, 1)),
       {{0, kCatLabel, {62}}, {0, kBudgetLabel, {63}}, {1, "detail", {8}}},
       2},
      {"a new budget after a detail on row 61",
       concat(items({{"01", 54}}), budget2(54, 1)),
       {{1, kCatLabel, {9}}, {1, kBudgetLabel, {10}}, {1, "detail", {}}, {2, "detail", {8}}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListingScenario sc;
    sc.make_table(c.rows);
    sc.run();
    const auto p = pages(sc.printed());
    ASSERT_EQ(p.size(), c.page_count);
    for (const auto& [page, what, rows] : c.expect) {
      SCOPED_TRACE(what + " on page " + std::to_string(page + 1));
      if (what == "detail") {
        std::vector<int> got = detail_rows(p[page]);
        // Only the rows asked about: the first few or the ones named.
        std::vector<int> some;
        for (int r : got)
          if (std::find(rows.begin(), rows.end(), r) != rows.end() || rows.empty())
            some.push_back(r);
        EXPECT_EQ(rows.empty() ? got : some, rows);
      } else {
        EXPECT_EQ(rows_with(p[page], what, 37), rows);
      }
    }
    // Every body line stands on row 63 at the latest; pages are numbered from 1.
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_LE(p[i].size(), 64u);
      EXPECT_NE(p[i][3].find("pag:" + platform::format_fixed(static_cast<double>(i + 1), 3, 0)),
                std::string::npos);
    }
  }
}

TEST(PrintedListing, TheHeadersShowTheirBudgetAndABlankOneAfterTheLastRow) {
  ListingScenario sc;
  std::vector<ProposalRow> rows;
  add_items(rows, "001", "01", 50);  // grand total falls on a page of its own
  sc.make_table(rows);
  sc.run();
  const auto p = pages(sc.printed());
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0][5], "  NUMERO DO ORCAMENTO: 001   ");
  EXPECT_EQ(p[1][5], "  NUMERO DO ORCAMENTO:       ");
  EXPECT_EQ(p[1][8].substr(57), pad22("50,00"));

  // A new budget after a detail line on row 61: the page begun by the page test already
  // shows the new budget, and the finished budget's totals stand alone on it.
  ListingScenario two;
  rows.clear();
  add_items(rows, "001", "01", 54);
  add_items(rows, "002", "01", 1);
  two.make_table(rows);
  two.run();
  const auto q = pages(two.printed());
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[1][5], "  NUMERO DO ORCAMENTO: 002   ");
  EXPECT_EQ(q[2][5], "  NUMERO DO ORCAMENTO: 002   ");
  EXPECT_EQ(q[1][9].substr(57), pad22("54,00"));
}

TEST(PrintedListing, ASecondListingInTheRunBeginsAgainWithAnEjectAndPage1) {
  ListingScenario sc;
  sc.make_table({row("001", "0001", "0101").quantidade(1).valor(5)});
  sc.run();
  const std::string first = sc.printed();
  sc.run();
  EXPECT_EQ(sc.printed(), first + first);  // appended to "LPT1", as a device stream
}

TEST(PrintedListing, NothingIsPrintedWithoutAProposalOrAnS) {
  ListingScenario sc;
  sc.make_table({row("001", "0001", "0101").quantidade(1).valor(5)});
  sc.term.push(platform::key::kEsc);
  RELAT1(sc.rt);
  EXPECT_EQ(sc.screen().text(10, 10, 18), "QUAL O ORCAMENTO? ");

  sc.term.type("B99999");
  sc.term.push('x');
  RELAT1(sc.rt);
  EXPECT_EQ(sc.shown(-1).text(20, 3, 34), "Arquivo de proposta inexistente!!!");

  sc.term.type("A12345N");
  RELAT1(sc.rt);
  EXPECT_EQ(sc.shown(-1).text(20, 3, 51), "Prepare a impressora e pressione <S> p/continuar...");
  EXPECT_NE(sc.rt.tables.current(), nullptr);  // the menu closes it
  EXPECT_EQ(sc.screen().text(20, 3, 20), std::string(20, ' '));
  EXPECT_FALSE(std::filesystem::exists(sc.folder.file("LPT1")));
  EXPECT_EQ(sc.term.pending(), 0u);
}

TEST(PrintedListing, APrinterThatCannotBeOpenedIsReportedAndNothingIsPrinted) {
  platform::Settings s;
  s.printer = "no-such-folder/printer";
  ListingScenario sc;
  sc.rt.settings = s;
  sc.make_table({row("001", "0001", "0101").quantidade(1).valor(5)});
  sc.run("A12345Sp");  // Default in the error dialog: no target
  EXPECT_FALSE(sc.rt.printer.has_target());
  EXPECT_FALSE(sc.rt.printer.device_printer());
  EXPECT_TRUE(sc.rt.printer.console());
  EXPECT_EQ(sc.rt.tables.current(), nullptr);
}

}  // namespace
}  // namespace reports

namespace reports {
namespace {

// The bytes between the end of the column list and the header length are reserved: blanks
// or anything else there list as the zero byte the table is made with, the rows read from
// the header length on.
TEST(PrintedListing, AHeaderPaddedWithBlanksOrAnythingListsAsOnePaddedWithZeros) {
  std::vector<ProposalRow> rows;
  add_items(rows, "001", "01", 3);
  add_items(rows, "002", "02", 2);
  ListingScenario zero;
  zero.make_table(rows);
  zero.run();
  const std::string listed = zero.printed();
  const std::string made =
      testing_support::read_file(zero.folder.file(testing_support::kTableName));
  const platform::DbfHeader h = platform::parse_dbf_header(made, made.size(), "D");
  const auto end_mark = static_cast<size_t>(32 + 32 * h.columns.size());
  ASSERT_EQ(made[end_mark], '\x0D');
  ASSERT_EQ(static_cast<size_t>(h.header_length), end_mark + 2);  // one zero byte of padding
  // The padding replaced by `padding`, the header length following it.
  auto padded = [&](const std::string& padding) {
    std::string b = made;
    b.replace(end_mark + 1, 1, padding);
    const size_t length = end_mark + 1 + padding.size();
    b[8] = static_cast<char>(length & 0xFF);
    b[9] = static_cast<char>(length >> 8);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"one blank", padded(" ")},
      {"several blanks", padded(std::string(7, ' '))},
      {"other bytes", padded(std::string("\x01 A\xFF\x0D\x1A", 6))},
      {"none", padded("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListingScenario sc;
    testing_support::write_file(sc.folder.file(testing_support::kTableName), c.bytes);
    sc.run();
    EXPECT_EQ(sc.printed(), listed);
  }
}

}  // namespace
}  // namespace reports
