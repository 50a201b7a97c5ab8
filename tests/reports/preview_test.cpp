// The budget preview on the headless terminal: the proposal prompt, the failure messages,
// the overhead-rate groups formed on BDIN in "indice" order, the result lines and their
// values, the six-line layout and the clean-up.
#include "reports/preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/table/dbf.h"
#include "platform/table/table.h"
#include "tests/support/proposal_fixture.h"
#include "tests/support/table_fixture.h"

namespace {

using testing_support::kNumber;
using testing_support::kTableName;
using testing_support::ProposalRow;

// The preview tests' row of a budget and item: composition "01.001.001" in "m2"; a case
// names the numbers that the preview reads.
testing_support::ProposalRowBuilder row(std::string orcamento, std::string nordem) {
  return testing_support::proposal_row(std::move(orcamento), std::move(nordem), "01.001.001")
      .unidade("m2");
}

// Each test builds its own scenario, so no folder, table, screen or typed key is shared between
// cases.
struct PreviewScenario : testing_support::ProposalScenario {
  // The colour is set before any routine runs, so every captured screen carries the standard and
  // enhanced attributes that expect_lines compares cell by cell.
  PreviewScenario() { rt.screen.set_colour("bg+/N+,W+/GR"); }

  // A proposal table with the delivered columns, or with BDIN wider.
  void make_table(const std::vector<ProposalRow>& rows, int bdin_width = 6) {
    // A width of 6 with 2 decimals holds rates up to 999.99; the asterisk case passes 8 so that a
    // rate of 1000.00 can be stored in BDIN.
    ProposalScenario::make_table(rows,
                                 testing_support::columns_with({{"BDIN", 'N', bdin_width, 2}}));
  }

  // Types the number and one key at the closing prompt, and runs the preview.
  void run(const std::string& keys = std::string(kNumber) + " ") {
    // The number fills the proposal prompt, and the trailing blank is the key that answers "APERTE
    // UMA TECLA PRA SAIR".
    run_routine(reports::CONSUL1, keys);
  }

  // The screen at the closing prompt: the last wait.
  const platform::Screen& results() const { return shown(-1); }
};

// A value as its 26-column field shows it.
std::string money(const std::string& text) { return std::string(26 - text.size(), ' ') + text; }

// One expected result line: its screen row, the label as it starts at column 20, and the value as
// written, before money() right-aligns it.
struct Line {
  int row;
  std::string label;
  std::string value;
};

// Checks the result lines (label at column 20, value one blank after it, in the enhanced
// colour) and that nothing else stands in the box between them and its bottom border.
void expect_lines(const platform::Screen& s, const std::vector<Line>& lines) {
  // The value's column follows the label's length: a 19-character label puts the blank at column
  // 39 and the value in columns 40 to 65, while the 20-character "(100.00)" label moves both one
  // column right.
  for (const Line& l : lines) {
    const int col = 20 + static_cast<int>(l.label.size());
    EXPECT_EQ(s.text(l.row, 20, static_cast<int>(l.label.size())), l.label) << "row " << l.row;
    EXPECT_EQ(s.text(l.row, col, 1), " ") << "row " << l.row;
    EXPECT_EQ(s.text(l.row, col + 1, 26), money(l.value)) << "row " << l.row;
    EXPECT_EQ(s.at(l.row, col + 1).attr, s.enhanced()) << "row " << l.row;
    EXPECT_EQ(s.at(l.row, 20).attr, s.standard()) << "row " << l.row;
  }
  // Rows below the last line down to 17 must be blank in columns 20 to 71, the inside of the box
  // whose bottom border is row 18.
  for (int r = lines.back().row + 1; r < 18; ++r)
    EXPECT_EQ(s.text(r, 20, 52), std::string(52, ' ')) << "row " << r;
}

TEST(Preview, EmptyOrAllDeletedTableShowsZeroTotalsWithTheRateTextZero) {
  for (bool deleted : {false, true}) {
    PreviewScenario s;
    // The deleted row carries a rate of 25, yet the label reads 0.00, so a deleted row forms no
    // group and adds nothing to any total.
    s.make_table(
        deleted ? std::vector<
                      ProposalRow>{row("001", "0001").quantidade(1).valor(10).bdin(25).deleted()}
                : std::vector<ProposalRow>{});
    s.run();
    expect_lines(s.results(), {{13, "Total sem BDI    : ", "0,00"},
                               {14, "Total BDI (0.00): ", "0,00"},
                               {15, "Total BDIs       : ", "0,00"},
                               {16, "Total Geral      : ", "0,00"}});
  }
}

TEST(Preview, ScreenAtTheClosingPromptHasThePromptBothBoxesAndTheText) {
  PreviewScenario s;
  s.make_table({row("001", "0001").quantidade(3.5).valor(12.34).bdin(22.5)});
  s.run();
  const platform::Screen& r = s.results();
  EXPECT_EQ(r.text(10, 10, 26), "QUAL O ORCAMENTO?  A123/45");
  // With four lines the result box spans rows 12 to 18 and columns 19 to 72, and row 11 above it
  // stays blank, unlike the six-line layout.
  EXPECT_EQ(r.text(12, 19, 1), platform::cp437("╔"));
  EXPECT_EQ(r.text(12, 72, 1), platform::cp437("╗"));
  EXPECT_EQ(r.text(18, 19, 1), platform::cp437("╚"));
  EXPECT_EQ(r.text(18, 72, 1), platform::cp437("╝"));
  EXPECT_EQ(r.text(11, 19, 54), std::string(54, ' '));
  // The lower box spans the full width on rows 19 to 21, with the closing text in row 20 right
  // after its left border.
  EXPECT_EQ(r.text(19, 0, 1), platform::cp437("╔"));
  EXPECT_EQ(r.text(21, 79, 1), platform::cp437("╝"));
  EXPECT_EQ(r.text(20, 0, 27), platform::cp437("║APERTE UMA TECLA PRA SAIR "));
  EXPECT_EQ(r.text(20, 79, 1), platform::cp437("║"));
  // The worked example: 12.34 x 3.5 = 43.19, 22.5% of it 9.71.
  expect_lines(r, {{13, "Total sem BDI    : ", "43,19"},
                   {14, "Total BDI (22.50): ", "9,71"},
                   {15, "Total BDIs       : ", "9,71"},
                   {16, "Total Geral      : ", "52,90"}});
}

// The name serves both PrintTo and the instantiation's name generator, so it must be a valid gtest
// test name.
struct GroupCase {
  const char* name;
  std::vector<ProposalRow> rows;  // in row-number order
  std::vector<Line> lines;
};

// Without this, gtest would print a failing parameter as the raw bytes of the struct; here only
// its name is shown.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class PreviewGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(PreviewGroups, FormsTheGroupsInIndiceOrderAndShowsTheirLines) {
  const GroupCase& c = GetParam();
  PreviewScenario s;
  s.make_table(c.rows);
  s.run();
  expect_lines(s.results(), c.lines);
}

// In the second case, "indice" order puts 001 (25) before 002 (20), and 003 joins the 25 group:
// 25% of 1100 is 275 and 20% of 100 is 20, giving 295 and 1.495,00. A zero rate in first place
// gets its own 0.00 line, but in second place it gets none, and its 100 counts only in Total sem
// BDI. With four rates, 40 adds nothing: 10% of 200, plus 20 and 30, makes 70.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewGroups,
    ::testing::Values(GroupCase{"OneRate",
                                {row("001", "0001").quantidade(2).valor(100).bdin(25),
                                 row("001", "0002").quantidade(3).valor(10.01).bdin(25)},
                                {{13, "Total sem BDI    : ", "230,03"},  // 200 + 30.03
                                 {14, "Total BDI (25.00): ", "57,50"},   // 50 + 7.50
                                 {15, "Total BDIs       : ", "57,50"},
                                 {16, "Total Geral      : ", "287,53"}}},
                      // The row with 20 comes first in the file, second in "indice" order.
                      GroupCase{"RatesTwentyFiveThenTwentyInIndiceOrder",
                                {row("002", "0001").quantidade(1).valor(100).bdin(20),
                                 row("001", "0001").quantidade(1).valor(100).bdin(25),
                                 row("003", "0001").quantidade(1).valor(1000).bdin(25)},
                                {{13, "Total sem BDI    : ", "1.200,00"},
                                 {14, "Total BDI (25.00): ", "275,00"},
                                 {15, "Total BDI (20.00): ", "20,00"},
                                 {16, "Total BDIs       : ", "295,00"},
                                 {17, "Total Geral      : ", "1.495,00"}}},
                      GroupCase{"GroupTwoWithRateZeroHasNoLine",
                                {row("001", "0001").quantidade(1).valor(100).bdin(25),
                                 row("001", "0002").quantidade(1).valor(100),
                                 row("001", "0003").quantidade(1).valor(100).bdin(20)},
                                {{13, "Total sem BDI    : ", "300,00"},
                                 {14, "Total BDI (25.00): ", "25,00"},
                                 {15, "Total BDI (20.00): ", "20,00"},
                                 {16, "Total BDIs       : ", "45,00"},
                                 {17, "Total Geral      : ", "345,00"}}},
                      GroupCase{"FirstRateZeroIsGroupOne",
                                {row("001", "0001").quantidade(1).valor(100),
                                 row("001", "0002").quantidade(1).valor(100).bdin(7.5),
                                 row("001", "0003").quantidade(1).valor(50)},
                                {{13, "Total sem BDI    : ", "250,00"},
                                 {14, "Total BDI (0.00): ", "0,00"},
                                 {15, "Total BDI (7.50): ", "7,50"},
                                 {16, "Total BDIs       : ", "7,50"},
                                 {17, "Total Geral      : ", "257,50"}}},
                      // Three group lines make six: the box and the lines move one row up.
                      GroupCase{"AFourthRateAddsNoOverhead",
                                {row("001", "0001").quantidade(1).valor(100).bdin(10),
                                 row("001", "0002").quantidade(1).valor(100).bdin(20),
                                 row("001", "0003").quantidade(1).valor(100).bdin(30),
                                 row("001", "0004").quantidade(1).valor(100).bdin(40),
                                 row("001", "0005").quantidade(1).valor(100).bdin(10)},
                                {{12, "Total sem BDI    : ", "500,00"},
                                 {13, "Total BDI (10.00): ", "20,00"},
                                 {14, "Total BDI (20.00): ", "20,00"},
                                 {15, "Total BDI (30.00): ", "30,00"},
                                 {16, "Total BDIs       : ", "70,00"},
                                 {17, "Total Geral      : ", "570,00"}}},
                      GroupCase{"HundredPercentRateMovesTheValueOneColumnRight",
                                {row("001", "0001").quantidade(1000).valor(1234567.89).bdin(100)},
                                {{13, "Total sem BDI    : ", "1.234.567.890,00"},
                                 {14, "Total BDI (100.00): ", "1.234.567.890,00"},
                                 {15, "Total BDIs       : ", "1.234.567.890,00"},
                                 {16, "Total Geral      : ", "2.469.135.780,00"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// Three rates make six lines, so the box starts one row higher at 11 and the lines fill rows 12 to
// 17 without covering the prompt on row 10.
TEST(Preview, SixLinesStandInsideTheResultBoxDrawnFromRowEleven) {
  PreviewScenario s;
  s.make_table({row("001", "0001").quantidade(1).valor(100).bdin(10),
                row("001", "0002").quantidade(1).valor(100).bdin(20),
                row("001", "0003").quantidade(1).valor(100).bdin(30)});
  s.run();
  const platform::Screen& r = s.results();
  EXPECT_EQ(r.text(11, 19, 1), platform::cp437("╔"));
  EXPECT_EQ(r.text(11, 72, 1), platform::cp437("╗"));
  EXPECT_EQ(r.text(12, 19, 1), platform::cp437("║"));
  EXPECT_EQ(r.text(18, 19, 1), platform::cp437("╚"));
  EXPECT_EQ(r.text(17, 20, 19), "Total Geral      : ");
  EXPECT_EQ(r.text(10, 10, 26), "QUAL O ORCAMENTO?  A123/45");  // the prompt stays
}

// 1000% of 10 is 100; the rate's text in the label cannot hold 1000.00, so it shows six asterisks
// while the sums still use the stored rate.
TEST(Preview, RateTooWideForItsTextShowsAsterisksInsideTheLabel) {
  PreviewScenario s;
  s.make_table({row("001", "0001").quantidade(1).valor(10).bdin(1000)}, 8);
  s.run();
  expect_lines(s.results(), {{13, "Total sem BDI    : ", "10,00"},
                             {14, "Total BDI (******): ", "100,00"},
                             {15, "Total BDIs       : ", "100,00"},
                             {16, "Total Geral      : ", "110,00"}});
}

TEST(Preview, AnyKeyEndsItIncludingTheHelpKeyAndTheWorkAreaIsCleared) {
  PreviewScenario s;
  bool help = false;
  s.rt.keys.bind(platform::key::kF1, [&] { help = true; });
  s.make_table({row("001", "0001").quantidade(1).valor(10).bdin(25)});
  // CONSUL1 is called directly instead of through run() so that a special key, F1, can follow the
  // number as the closing key.
  s.term.type(kNumber);
  s.term.push(platform::key::kF1);
  reports::CONSUL1(s.rt);
  EXPECT_EQ(s.term.pending(), 0u);
  // F1 is consumed as the closing key, so the bound help action never runs.
  EXPECT_FALSE(help);
  const platform::Screen& after = s.screen();
  for (int r = 5; r <= 18; ++r) EXPECT_EQ(after.text(r, 0, 78), std::string(78, ' ')) << r;
  EXPECT_EQ(after.text(20, 1, 2), "AP");  // only columns 3 to 75 of row 20 are cleared
  EXPECT_EQ(after.text(20, 3, 73), std::string(73, ' '));
  // After the preview, no table is left open, the selected work area is 1, and GETLIST holds no
  // pending fields.
  EXPECT_EQ(s.rt.tables.current(), nullptr);
  EXPECT_EQ(s.rt.tables.selected(), 1);
  EXPECT_TRUE(s.rt.GETLIST.empty());
}

// A single Enter or Esc at the empty prompt ends the routine; the prompt keeps its blank template,
// and no table or index is opened.
TEST(Preview, BlankNumberReturnsAtOnceAfterEnterOrEsc) {
  for (int key : {int{platform::key::kEnter}, int{platform::key::kEsc}}) {
    PreviewScenario s;
    s.make_table({row("001", "0001").quantidade(1).valor(10).bdin(25)});
    s.term.push(key);
    reports::CONSUL1(s.rt);
    EXPECT_EQ(s.term.pending(), 0u);
    EXPECT_EQ(s.screen().text(10, 10, 26), "QUAL O ORCAMENTO?      /  ");
    EXPECT_EQ(s.rt.tables.current(), nullptr);
    // Without a number no index is built, so "indice.ntx" must not exist in the folder.
    EXPECT_FALSE(std::filesystem::exists(s.folder.path() / "indice.ntx"));
  }
}

// Each failing case needs only the trailing blank to return: "A12" followed by Enter leaves the
// number partly blank, "B99999" names no file, and the third table has no BDIN column.
TEST(Preview, FailuresShowTheirMessageAtRowTwentyAndReturnAfterAKey) {
  struct Case {
    std::string keys;
    bool with_bdin;
    std::string message;
  };
  for (const Case& c :
       std::vector<Case>{{"A12\r ", true, "Arquivo de proposta inexistente!!!"},  // "DA12   .DBF"
                         {"B99999 ", true, "Arquivo de proposta inexistente!!!"},
                         {std::string(kNumber) + " ", false, "Proposta sem a coluna BDIN!!!"}}) {
    PreviewScenario s;
    if (c.with_bdin) {
      s.make_table({row("001", "0001").quantidade(1).valor(10).bdin(25)});
    } else {
      // This table has every proposal column except BDIN and no rows, so the file exists but fails
      // the column check.
      std::vector<platform::ColumnSpec> cols;
      for (const auto& col : testing_support::proposal_columns())
        if (col.name != "BDIN") cols.push_back(col);
      platform::DbfFile::create(s.folder.file(kTableName), cols, 0);
    }
    s.run(c.keys);
    const platform::Screen& shown = s.shown(-1);
    EXPECT_EQ(shown.text(20, 3, static_cast<int>(c.message.size())), c.message);
    // A failure writes its message at row 20 without drawing the lower box, so the whole of row 19
    // stays blank.
    EXPECT_EQ(shown.text(19, 0, 80), std::string(80, ' '));  // no lower box
    // Every failure happens before the index would be built.
    EXPECT_FALSE(std::filesystem::exists(s.folder.path() / "indice.ntx"));
  }
}

// The preview only reads the proposal: the table's bytes stay unchanged, while the index
// "indice.ntx" is still written into the same folder.
TEST(Preview, ReadsOnlyAndBuildsIndice) {
  PreviewScenario s;
  s.make_table({row("002", "0001").quantidade(1).valor(100).bdin(20),
                row("001", "0001").quantidade(1).valor(100).bdin(25)});
  const std::string before = testing_support::read_file(s.folder.file(kTableName));
  s.run();
  EXPECT_EQ(testing_support::read_file(s.folder.file(kTableName)), before);
  EXPECT_TRUE(std::filesystem::exists(s.folder.path() / "indice.ntx"));
}

}  // namespace
