// The price entry from the proposal prompt to the way out: opening, the composition prompt,
// the picker, the item form with its total, the confirmation and the write of VALOR.
#include "entry/price_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/console/keyboard.h"
#include "platform/run/error_dialog.h"
#include "tests/entry/entry_fixture.h"

namespace entry_testing {
namespace {

using platform::cp437;
using platform::key::kDown;
using platform::key::kEsc;
using platform::key::kLeft;
using platform::key::kRight;

// The shade character in the screen's code page, the form in which screen cells hold it.
const std::string kShade = cp437("░");

// Whether every cell of the screen is blank.
bool blank_screen(const platform::Screen& s) {
  // A row counts as blank only when it equals a run of spaces as wide as the screen.
  for (int r = 0; r < s.rows(); ++r)
    if (s.row_text(r) != std::string(static_cast<size_t>(s.cols()), ' ')) return false;
  return true;
}

// The way out: tables closed, area 1, screen cleared in the entry's colours.
void expect_way_out(const EntryScenario& s) {
  // The way out leaves work area 1 selected with no table current in it.
  EXPECT_EQ(s.rt.tables.selected(), 1);
  EXPECT_EQ(s.rt.tables.current(), nullptr);
  EXPECT_TRUE(blank_screen(s.rt.screen));
  EXPECT_EQ(s.rt.screen.colour(), "bg+/N+,W+/GR");
  // No field is left pending from the prompts.
  EXPECT_TRUE(s.rt.GETLIST.empty());
}

struct LeaveCase {
  const char* name;
  std::vector<int> keys;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class EntryProposalLeave : public ::testing::TestWithParam<LeaveCase> {};

// Every case's keys end the entry at the proposal prompt. The first screen shown is then checked
// for the prompt's box, its field and its colours.
TEST_P(EntryProposalLeave, ClosesTablesAndClearsTheScreen) {
  EntryScenario s;
  s.make_table({item("001", "0001", "0101")});
  for (int k : GetParam().keys) s.press(k);
  s.run();
  expect_way_out(s);
  const platform::Screen& first = s.shown(0);
  EXPECT_EQ(first.text(1, 31, 23), "ALTERACAO DE PROPOSTA  ");
  EXPECT_EQ(first.text(3, 27, 10), "PROPOSTA :");
  // The shade stays visible in column 37 and the field begins in column 38, showing its blank
  // template with the slash.
  EXPECT_EQ(first.text(3, 37, 8), kShade + "    /  ");
  EXPECT_EQ(first.text(2, 26, 1), cp437("╔"));
  EXPECT_EQ(first.text(14, 78, 1), cp437("╝"));
  EXPECT_EQ(first.text(0, 0, 1), cp437("╔"));
  EXPECT_EQ(first.text(5, 40, 1), kShade);  // the box is not filled: the shading shows
  // The field is drawn in the enhanced colour of "bg+/N+,W+/GR" and the label in its standard
  // colour.
  EXPECT_EQ(first.at(3, 38).attr, platform::ColourSetting("bg+/N+,W+/GR").enhanced());
  EXPECT_EQ(first.at(3, 27).attr, platform::ColourSetting("bg+/N+,W+/GR").standard());
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryProposalLeave,
                         ::testing::Values(LeaveCase{"Esc", {kEsc}},
                                           LeaveCase{"EscAfterTyping", {'A', '1', '2', kEsc}},
                                           LeaveCase{"EnterOnABlankNumber", {'\r'}}),
                         [](const auto& p) { return std::string(p.param.name); });

// With colour off, the setting left after the entry is "W/r,N/W", and both the label and the field
// cells carry the attributes of that setting.
TEST(EntryProposalPrompt, ColoursOnAScreenWithoutColourStayAfterTheEntry) {
  EntryScenario s;
  s.rt.screen.set_shows_colour(false);
  s.press(kEsc);
  s.run();
  EXPECT_EQ(s.rt.screen.colour(), "W/r,N/W");
  EXPECT_EQ(s.shown(0).at(3, 27).attr, platform::make_attr(7, 4));
  EXPECT_EQ(s.shown(0).at(3, 38).attr, platform::make_attr(0, 7));
}

TEST(EntryProposalPrompt, MissingTableShowsItsMessageAndReturnsWithoutClearing) {
  EntryScenario s;
  s.make_table({item("001", "0001", "0101")});
  // Only part of the number is typed, so the name is padded with blanks and no such file exists.
  // The final blank is the key that answers the message.
  s.type("A12\r").type(" ");  // "DA12   .DBF" does not exist
  s.run();
  EXPECT_EQ(s.rt.screen.text(20, 3, 37), "Arquivo de Proposta Inexistente!!!!!!");
  // The screen is not cleared: the field still shows what was typed.
  EXPECT_EQ(s.rt.screen.text(3, 38, 7), "A12 /  ");
}

TEST(EntryProposalPrompt, NumberTypedInPartNamesATableWithBlanks) {
  EntryScenario s;
  // A table named with the blanks a partly typed number leaves, so "A12" does find one.
  s.make_table({item("001", "0001", "0101")}, testing_support::proposal_columns(), "DA12   .DBF");
  s.type("A12\r").press(kEsc).type("FIM\r");
  s.run();
  // The rate prompt shows the rows' old rate, 10, which proves the table was opened and read.
  EXPECT_EQ(s.screen_with(9, 27, "Composicao.: ").text(5, 27, 28), "Equivalente ao BDI 10.00% : ");
  expect_way_out(s);
}

TEST(EntryProposalPrompt, NumberThatWouldLeaveTheFolderCountsAsMissing) {
  EntryScenario s;
  // A number holding a slash would name a path outside the folder, so it is handled like a missing
  // table.
  s.type("/12345").type(" ");
  s.run();
  EXPECT_EQ(s.rt.screen.text(20, 3, 37), "Arquivo de Proposta Inexistente!!!!!!");
  EXPECT_NE(s.rt.screen.text(23, 10, 20), std::string(20, ' '));  // the reason, on row 23
}

TEST(EntryProposalPrompt, TableWithoutAColumnOfTheEntryIsRefusedWithItsName) {
  EntryScenario s;
  std::vector<platform::ColumnSpec> cols;
  for (const auto& c : testing_support::proposal_columns())
    if (c.name != "BDIN") cols.push_back(c);
  platform::DbfFile::create(s.path(), cols, 0);
  s.type(kNumber).type(" ");
  s.run();
  // The message names the missing column.
  EXPECT_EQ(s.rt.screen.text(20, 3, 32), "Proposta sem a coluna BDIN!!!!!!");
}

// What the entry needs of the columns is checked before anything is written: a key column
// of the indexes that is not of character type, and a BDIN too narrow for the rate it holds
// (which the rate field could neither take nor leave), refuse the proposal as a missing
// column does, the file left byte for byte as it was and no index built.
TEST(EntryProposalPrompt, TableWithAColumnTheEntryCannotUseIsRefusedBeforeAnyWrite) {
  // BDIN declared with 5 decimals of its 6 positions, holding 25.00.
  auto narrow_bdin = [](const std::string& path) {
    std::string b = testing_support::read_file(path);
    const platform::DbfHeader h = platform::parse_dbf_header(b, b.size(), path);
    for (size_t i = 0; i < h.columns.size(); ++i)
      if (h.columns[i].name == "BDIN") b[32 + 32 * i + 17] = 5;
    testing_support::write_file(path, b);
  };
  struct Case {
    const char* what;
    std::vector<platform::ColumnSpec> columns;
    std::function<void(const std::string&)> change;
    std::string message;
  };
  // A null change means the column list alone makes the case.
  const Case cases[] = {
      {"numeric ORCAMENTO", columns_with({{"ORCAMENTO", 'N', 6, 0}}), nullptr,
       "Proposta com a coluna ORCAMENTO de tipo errado!!!!!!"},
      {"date NORDEM", columns_with({{"NORDEM", 'D', 8, 0}}), nullptr,
       "Proposta com a coluna NORDEM de tipo errado!!!!!!"},
      {"logical COMPOSICAO", columns_with({{"COMPOSICAO", 'L', 1, 0}}), nullptr,
       "Proposta com a coluna COMPOSICAO de tipo errado!!!!!!"},
      {"BDIN too narrow for its rate", testing_support::proposal_columns(), narrow_bdin,
       "Proposta com a coluna BDIN estreita demais!!!!!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryScenario s;
    // Both rows carry rate 25, so the rate would be asked if the column checks let the table
    // through.
    s.make_table({item("001", "0001", "0101").rate(25), item("001", "0002", "0102").rate(25)},
                 c.columns);
    if (c.change) c.change(s.path());
    const std::string before = testing_support::read_file(s.path());
    s.type(kNumber).type(" ");
    s.run();
    // The last screen shown holds the refusal on row 20.
    EXPECT_EQ(s.shown(-1).text(20, 3, static_cast<int>(c.message.size())), c.message);
    EXPECT_EQ(s.waits_with(5, 27, "Equivalente ao BDI "), 0);  // no rate asked
    // Byte-for-byte equality, together with the missing index files, shows nothing was written or
    // built.
    EXPECT_EQ(testing_support::read_file(s.path()), before);
    EXPECT_FALSE(std::filesystem::exists(s.folder.path() / "compi.ntx"));
    EXPECT_FALSE(std::filesystem::exists(s.folder.path() / "indice.ntx"));
  }
}

struct LetterCaseCase {
  const char* name;
  std::vector<std::string> tables;  // each made with one row at old and new rate 10
  std::string written;              // the one that gets the new rate
};
void PrintTo(const LetterCaseCase& c, std::ostream* os) { *os << c.name; }

class EntryProposalLetterCase : public ::testing::TestWithParam<LetterCaseCase> {};

// Every table starts at old and new rate 10; 8 is typed as the new rate, so only the table
// actually used reads 8 afterwards.
TEST_P(EntryProposalLetterCase, TableIsFoundInAnyCaseAndUsedUnderItsOwnName) {
  EntryScenario s;
  for (const std::string& name : GetParam().tables)
    s.make_table({item("001", "0001", "0101")}, testing_support::proposal_columns(), name);
  s.type(kNumber).type("8\r").type("FIM\r");
  s.run();
  expect_way_out(s);
  for (const std::string& name : GetParam().tables) {
    auto t = platform::Table::open_exclusive(s.path(name));
    EXPECT_EQ(t->number("BDIN"), name == GetParam().written ? 8 : 10) << name;
  }
  // Index files are left out of the count because the entry builds them; everything else must be
  // exactly the tables made.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(s.folder.path()))
    files += e.path().extension() != ".ntx";
  EXPECT_EQ(files, GetParam().tables.size());  // nothing renamed or copied
}

// In ExactTwinWins both spellings exist, and the one that matches the typed name exactly is the
// one written.
INSTANTIATE_TEST_SUITE_P(Cases, EntryProposalLetterCase,
                         ::testing::Values(LetterCaseCase{"Lower", {"da12345.dbf"}, "da12345.dbf"},
                                           LetterCaseCase{"Mixed", {"Da12345.DBF"}, "Da12345.DBF"},
                                           LetterCaseCase{"ExactTwinWins",
                                                          {"da12345.dbf", "DA12345.DBF"},
                                                          "DA12345.DBF"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EntryProposalPrompt, HeldTableGivenUpShowsItsMessage) {
  EntryScenario s;
  s.make_table({item("001", "0001", "0101")});
  // The second open handle keeps the file held, so the entry cannot have it. "N" declines the
  // retry and the blank answers the message.
  auto holder = platform::Table::open_exclusive(s.path());  // another holder of the file
  ASSERT_NE(holder, nullptr);
  s.type(kNumber).type("N").type(" ");
  s.run();
  // The retry question stands on row 23 with "S" shown after it, in column 47.
  EXPECT_EQ(s.screen_with(23, 11, "Arquivo sendo usado. Repete (S/N)? ").text(23, 47, 1), "S");
  EXPECT_EQ(s.rt.screen.text(20, 3, 28), "Arquivo de sendo usado!!!!!!");
  EXPECT_EQ(s.rt.tables.current(), nullptr);
}

TEST(EntryProposalPrompt, UnreadableTableGoneOnFromTheDialogSaysSoNotInUse) {
  EntryScenario s;
  s.make_table({item("001", "0001", "0101"), item("001", "0002", "0102")});
  const std::string whole = testing_support::read_file(s.path());
  // Cutting 40 bytes leaves fewer row bytes than the header promises.
  testing_support::write_file(s.path(), whole.substr(0, whole.size() - 40));  // truncated
  s.type(kNumber).type("P").type(" ");  // "Prosseguir" in the error dialog, then any key
  s.run();
  // The error dialog was waited on exactly once.
  EXPECT_EQ(s.waits_with(8, 10, platform::cp437("╔")), 1);  // the dialog
  EXPECT_EQ(s.rt.screen.text(20, 3, 43), "Arquivo de Proposta nao pode ser lido!!!!!!");
  EXPECT_EQ(s.rt.tables.current(), nullptr);
  // The damaged file is left as it was, not repaired or rewritten.
  EXPECT_EQ(testing_support::read_file(s.path()), whole.substr(0, whole.size() - 40));
}

TEST(EntryProposalPrompt, TableOutOfStepWithItsHeaderIsRefusedAndNeverWritten) {
  EntryScenario s;
  s.make_table(
      {item("001", "0001", "0101"), item("001", "0002", "0102"), item("001", "0003", "0103")});
  const std::string good = testing_support::read_file(s.path());
  const platform::DbfHeader h = platform::parse_dbf_header(good, good.size(), "D");
  // Offset of the second row's first byte, its deletion mark: header length plus one row length.
  const size_t row2 = static_cast<size_t>(h.header_length + h.row_length);
  auto header_length = [&](int n) {
    std::string b = good;
    // Bytes 8 and 9 hold the header length low byte first; 385, for example, is stored as 0x81
    // then 0x01.
    b[8] = static_cast<char>(n & 0xFF);
    b[9] = static_cast<char>(n >> 8);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"header length one more", header_length(h.header_length + 1)},
      {"header length one less", header_length(h.header_length - 1)},
      {"a byte inserted in the rows", std::string(good).insert(row2 + 5, "7")},
      {"a byte deleted from the rows", std::string(good).erase(row2 + 5, 1)},
      {"a row mark neither blank nor *", std::string(good).replace(row2, 1, "X")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryScenario run;
    testing_support::write_file(run.path(), c.bytes);
    run.type(kNumber).type("P").type(" ");  // "Prosseguir" in the error dialog, then any key
    run.run();
    EXPECT_EQ(run.waits_with(8, 10, platform::cp437("╔")), 1);  // the dialog
    EXPECT_EQ(run.rt.screen.text(20, 3, 43), "Arquivo de Proposta nao pode ser lido!!!!!!");
    // Every damaged form is refused without a single byte written.
    EXPECT_EQ(testing_support::read_file(run.path()), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(run.folder.path() / "compi.ntx"));
  }
}

// One group at 25 %, items of compositions 0101 (three budgets, one row deleted), 01011
// (begins like it) and 0102, with prices that differ.
std::vector<ProposalRow> priced_rows() {
  // Every row is at rate 25; row 5 is deleted, and "01011" begins like "0101" without being that
  // code.
  return {
      item("001", "0001", "0101").quantidade(1.5).valor(1.00).rate(25),          // 1
      item("001", "0002", "01011").quantidade(2).valor(2.00).rate(25),           // 2
      item("001", "0003", "0102").quantidade(3).valor(3.00).rate(25),            // 3
      item("002", "0001", "0101").quantidade(4).valor(4.00).rate(25),            // 4
      item("003", "0001", "0101").quantidade(5).valor(5.00).rate(25).deleted(),  // 5,
                                                                                 // deleted
      item("003", "0002", "0101").quantidade(6).valor(6.00).rate(25),            // 6
  };
}

TEST(EntryItemForm, ShowsTheItemAndTheTotalByTheMoneyRule) {
  EntryScenario s;
  s.make_table(priced_rows());
  // Rate kept, composition 0101, first entry (row 1), price 10,00, "N"; then leave.
  s.type(kNumber).type("\r").type("0101\r").type("\r").type("10,00").type("N");
  s.press(kEsc).press(kEsc);
  s.run();

  const platform::Screen& f = s.screen_with(23, 50, "DADOS OK(S/N)? ");
  EXPECT_EQ(f.text(2, 26, 1), cp437("╔"));
  EXPECT_EQ(f.text(11, 78, 1), cp437("╝"));
  // Label at column 27, a blank column, the value at column 39 in its field's width.
  auto line = [](const std::string& label, const std::string& value, size_t width) {
    // The value is right-aligned in its field: width minus the value's length in blanks, then the
    // value.
    return label + " " + std::string(width - value.size(), ' ') + value;
  };
  EXPECT_EQ(f.text(3, 27, 18), "Orcamento:  001   ");
  EXPECT_EQ(f.text(4, 27, 51), std::string(51, ' '));
  EXPECT_EQ(f.text(5, 27, 25), "Composic.:  0101         ");
  EXPECT_EQ(f.text(6, 27, 15), "Unidade..:  m2 ");
  EXPECT_EQ(f.text(7, 27, 26), line("Quant....: ", "1,50", 14));
  EXPECT_EQ(f.text(8, 27, 28), line("Preco....: ", "10,00", 16));
  EXPECT_EQ(f.text(9, 27, 18), line("BDI Novo.: ", "25,00", 6));
  // Traced: 1,50 × 10,00 = 15,00, plus 25 % (3,75), gives 18,75.
  EXPECT_EQ(f.text(10, 27, 28), line("Total....: ", "18,75", 16));
  EXPECT_EQ(f.text(23, 66, 1), " ");
  EXPECT_EQ(f.at(10, 39).attr, platform::ColourSetting("bg+/N+,W+/GR").enhanced());
  // The picker: its screen, the list from row 1 in "indice" order.
  const platform::Screen& p = s.screen_with(1, 31, "INCLUSAO DE VALORES");
  EXPECT_EQ(p.text(1, 1, 1), cp437("┌"));
  EXPECT_EQ(p.text(23, 30, 1), cp437("┘"));
  EXPECT_EQ(p.text(2, 2, 25), "0101          001    0001");
  // "N" was answered, so no VALOR changed.
  EXPECT_EQ(s.numbers("VALOR"), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(EntryItemForm, YesWritesEveryVisibleRowOfTheCompositionAndNothingElse) {
  EntryScenario s;
  s.make_table(priced_rows());
  const std::string before = testing_support::read_file(s.path());
  // The list from 0101 holds rows 1, 2, 3, 4 and 6: pick row 4 (budget 002); 7,50; "S".
  s.type(kNumber).type("\r").type("0101\r").press(kDown).press(kDown).press(kDown).type("\r");
  s.type("7,50").type("S");
  // Then row 6 (same composition): its price field shows the price just written.
  s.press(kDown).type("\r").press(kEsc).type("N");
  s.press(kEsc).press(kEsc);
  s.run();

  // 7,50 reached rows 1, 4 and 6, the visible rows of 0101; row 2 ("01011"), row 3 and deleted row
  // 5 kept their prices.
  EXPECT_EQ(s.numbers("VALOR"), (std::vector<double>{7.5, 2, 3, 7.5, 5, 7.5}));
  EXPECT_EQ(s.reads_of(8, 39, "            7,50"), 2);  // typed, then preset for row 6

  // Every byte but the VALOR of rows 1, 4 and 6 (and the header's date) is as it was.
  const std::string after = testing_support::read_file(s.path());
  ASSERT_EQ(after.size(), before.size());
  const platform::DbfHeader h = platform::parse_dbf_header(before, before.size(), "D");
  const platform::Column* valor = nullptr;
  for (const auto& c : h.columns)
    if (c.name == "VALOR") valor = &c;
  ASSERT_NE(valor, nullptr);
  std::string expected = before;
  for (int row : {1, 4, 6}) {
    // Byte offset of VALOR in a row: header length, plus the rows before it, plus the column's
    // offset within a row.
    const size_t at =
        static_cast<size_t>(h.header_length + (row - 1) * h.row_length + valor->offset);
    // The expected field text is 14 wide, right-aligned, with a point as the decimal mark.
    expected.replace(at, static_cast<size_t>(valor->width), "          7.50");
  }
  // Bytes 0 to 3 are skipped because the header's date, in bytes 1 to 3, is rewritten when the
  // table closes.
  EXPECT_EQ(after.substr(4), expected.substr(4));
}

TEST(EntryItemForm, BlankCompositionWritesEveryBlankCodedRowToTheEnd) {
  EntryScenario s;
  s.make_table(
      {item("001", "0001").valor(1).rate(25), item("001", "0002", "0101").valor(2).rate(25),
       item("002", "0001").valor(3).rate(25), item("002", "0002").valor(4).rate(25).deleted()});
  // Enter at the code leaves it blank, so the list runs over the blank-coded rows. 9 is written to
  // visible rows 1 and 3; row 2 is coded 0101 and row 4 is deleted.
  s.type(kNumber).type("\r").type("\r").type("\r").type("9\r").type("S");
  s.press(kEsc).press(kEsc);
  s.run();
  EXPECT_EQ(s.numbers("VALOR"), (std::vector<double>{9, 2, 9, 4}));
}

struct ConfirmCase {
  const char* name;
  std::string keys;
  bool written;
  // Counts the waits that showed the question, so keys that are not taken each add one more.
  int questions;  // waits at the question
};
void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }

class EntryConfirmation : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(EntryConfirmation, OnlySOrNEndTheQuestion) {
  const ConfirmCase& c = GetParam();
  EntryScenario s;
  s.make_table(priced_rows());
  s.type(kNumber).type("\r").type("0101\r").type("\r").type("8\r").type(c.keys);
  s.press(kEsc).press(kEsc);
  s.run();
  // Row 1 is the first entry picked; it reads 8 only when the answer was yes.
  EXPECT_EQ(s.numbers("VALOR")[0], c.written ? 8.0 : 1.0);
  EXPECT_EQ(s.waits_with(23, 50, "DADOS OK(S/N)? "), c.questions);
  // Back in the picker on the same entry.
  EXPECT_GE(s.waits_with(1, 31, "INCLUSAO DE VALORES"), 2);
}

// Esc and Enter do not end the question and are asked again. In "x1s", "x" and "1" each ask again
// before "s" writes, giving three waits.
INSTANTIATE_TEST_SUITE_P(Cases, EntryConfirmation,
                         ::testing::Values(ConfirmCase{"N", "N", false, 1},
                                           ConfirmCase{"LowerN", "n", false, 1},
                                           ConfirmCase{"S", "S", true, 1},
                                           ConfirmCase{"LowerS", "s", true, 1},
                                           ConfirmCase{"EscAsksAgain", "\x1bN", false, 2},
                                           ConfirmCase{"EnterAsksAgain", "\rS", true, 2},
                                           ConfirmCase{"OtherKeysAskAgain", "x1s", true, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EntryItemForm, PriceThatValorCannotHoldIsRefusedAndAskedAgain) {
  EntryScenario s;
  // VALOR narrowed to 8 positions with 2 decimals, so the most it holds is 99999,99 and 100000
  // does not fit.
  s.make_table(priced_rows(), columns_with({{"VALOR", 'N', 8, 2}}));
  // 100000 is refused, the blank answers the message, and 12 is then taken and confirmed with "S".
  s.type(kNumber)
      .type("\r")
      .type("0101\r")
      .type("\r")
      .type("100000\r")
      .type(" ")
      .type("12\r")
      .type("S");
  s.press(kEsc).press(kEsc);
  s.run();
  const std::string message = "Preco nao cabe na coluna VALOR da proposta (ate 99999,99)!!!!";
  EXPECT_EQ(s.waits_with(23, 3, message), 1);
  // The refused price is still shown in the field, formatted as 100.000,00.
  EXPECT_EQ(s.screen_with(23, 3, message).text(8, 39, 16), "      100.000,00");
  EXPECT_EQ(s.waits_with(10, 27, "Total....: "), 1);  // the total only for the price taken
  // Only the accepted 12 reached rows 1, 4 and 6.
  EXPECT_EQ(s.numbers("VALOR"), (std::vector<double>{12, 2, 3, 12, 5, 12}));
}

TEST(EntryItemForm, EscAfterARefusedPriceGetsBackToTheStoredPrice) {
  EntryScenario s;
  s.make_table(priced_rows(), columns_with({{"VALOR", 'N', 8, 2}}));
  s.type(kNumber).type("\r").type("0101\r").type("\r");
  // Traced: after the refusal, Esc brings back row 1's stored 1,00, and "S" writes that 1,00 to
  // rows 1, 4 and 6.
  s.type("100000\r").type(" ").press(kEsc).type("S");  // refused, then Esc: 1,00 again
  s.press(kEsc).press(kEsc);
  s.run();
  EXPECT_EQ(s.screen_with(23, 50, "DADOS OK(S/N)? ").text(8, 39, 16), "            1,00");
  EXPECT_EQ(s.numbers("VALOR"), (std::vector<double>{1, 2, 3, 1, 5, 1}));
}

TEST(EntryItemForm, EscInThePriceKeepsTheStoredPriceForTheWrite) {
  EntryScenario s;
  s.make_table(priced_rows());
  s.type(kNumber).type("\r").type("0101\r").press(kDown).press(kDown).press(kDown).type("\r");
  s.press(kEsc).type("S");  // row 4's stored 4,00 kept
  s.press(kEsc).press(kEsc);
  s.run();
  // Row 4's stored 4,00, kept by the Esc, is written to every visible row of 0101.
  EXPECT_EQ(s.numbers("VALOR"), (std::vector<double>{4, 2, 3, 4, 5, 4}));
}

TEST(EntryItemForm, TableRemovedOrReplacedWhileThePickerIsOpenIsAFailureNotAWrite) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "removed");
    EntryScenario s;
    s.make_table(priced_rows());
    s.make_table({item("009", "0009", "0101").valor(7.00)}, testing_support::proposal_columns(),
                 "OUTRA.DBF");
    const std::string other = testing_support::read_file(s.path("OUTRA.DBF"));
    bool done = false;
    // Runs at every wait, but acts only once, at the first wait on the picker, before the price is
    // chosen and written.
    s.term.at_wait = [&](const platform::Screen& shown) {
      if (done || shown.text(1, 31, 19) != "INCLUSAO DE VALORES") return;
      done = true;
      // Replaced: another table is moved in under the proposal's name. Removed: the file is simply
      // deleted.
      if (replaced)
        std::filesystem::rename(s.path("OUTRA.DBF"), s.path());
      else
        std::filesystem::remove(s.path());
    };
    s.type(kNumber).type("\r").type("0101\r").type("\r").type("12\r").type("S");
    s.type("E");  // "Encerrar" in the error dialog
    // "E" in the error dialog ends the program, which leaves the entry as a QuitProgram exception.
    EXPECT_THROW(entry::ANEXOD(s.rt), platform::QuitProgram);
    const platform::Screen& dialog = s.shown(-1);
    std::string message;
    // Dialog rows 9 to 14 are joined with blanks, so a word split across two rows can still be
    // found.
    for (int row = 9; row < 15; ++row) message += dialog.text(row, 11, 58) + " ";
    EXPECT_NE(message.find("removida"), std::string::npos) << message;
    EXPECT_EQ(std::filesystem::exists(s.path()), replaced);
    if (replaced) {
      // The replacing file must come back untouched: nothing was written to it.
      EXPECT_EQ(testing_support::read_file(s.path()), other);
    }
  }
}

TEST(EntryItemForm, SecondCopyInTheFolderCannotBuildTheIndexesUnderTheFirst) {
  EntryScenario s;
  s.make_table(priced_rows());
  s.make_table({item("001", "0001", "0202"), item("001", "0002", "0203")},
               testing_support::proposal_columns(), "DB54321.DBF");
  // The second copy, in the same folder, on the other proposal, while the first one's
  // picker is open: its index build fails in the error dialog ("Prosseguir"), then Esc.
  testing_support::RecordingTerminal second_term(25, 80, true);
  platform::Runtime second(second_term);
  second.now = testing_support::fixed_time;
  second_term.type("B54321");
  second_term.type("\r");
  second_term.type("P");
  second_term.push(kEsc);
  bool done = false;
  s.term.at_wait = [&](const platform::Screen& shown) {
    if (done || shown.text(1, 31, 19) != "INCLUSAO DE VALORES") return;
    done = true;
    // The second entry runs inside the first one's wait, so both copies work in the folder at the
    // same time.
    entry::ANEXOD(second);
  };
  s.type(kNumber).type("\r").type("0101\r").type("\r").type("12\r").type("S");
  s.press(kEsc).press(kEsc);
  s.run();
  ASSERT_TRUE(done);
  EXPECT_EQ(second_term.pending(), 0u);
  std::string message;
  for (const auto& shown : second_term.shown)
    if (shown.text(8, 10, 1) == platform::cp437("╔"))
      for (int row = 9; row < 15; ++row) message += shown.text(row, 11, 58);
  // The dialog names compi.ntx, the index the second copy could not build.
  EXPECT_NE(message.find("compi.ntx"), std::string::npos) << message;
  // The first copy's write still completes, reaching rows 1, 4 and 6.
  EXPECT_EQ(s.numbers("VALOR"), (std::vector<double>{12, 2, 3, 12, 5, 12}));
}

struct PickerLeaveCase {
  const char* name;
  int key;
};
void PrintTo(const PickerLeaveCase& c, std::ostream* os) { *os << c.name; }

class EntryPickerLeave : public ::testing::TestWithParam<PickerLeaveCase> {};

TEST_P(EntryPickerLeave, BeginsANewPassKeepingNumberAndCode) {
  EntryScenario s;
  s.make_table(priced_rows());
  s.type(kNumber).type("\r").type("0102\r").press(GetParam().key);
  // New pass: number kept (Enter), rate kept, Esc at the code searches the code shown.
  s.type("\r").type("\r").press(kEsc).press(kEsc).press(kEsc);
  s.run();
  // The number field showing "A123/45" is read once in each pass.
  EXPECT_EQ(s.reads_of(3, 38, "A123/45"), 2);
  // The code field shows "0102" in both passes, so the new pass keeps the code as well.
  EXPECT_EQ(s.reads_of(9, 41, "0102         "), 2);
  EXPECT_EQ(s.waits_with(1, 31, "INCLUSAO DE VALORES"), 2);
  // The second picker starts again at the 0102 entry.
  EXPECT_EQ(s.screen_with(1, 31, "INCLUSAO DE VALORES").text(2, 2, 4), "0102");
  expect_way_out(s);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryPickerLeave,
                         ::testing::Values(PickerLeaveCase{"Esc", kEsc},
                                           PickerLeaveCase{"Left", kLeft},
                                           PickerLeaveCase{"Right", kRight}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EntryPicker, SearchThatLandsAtTheEndGoesBackToTheProposalPrompt) {
  EntryScenario s;
  s.make_table(priced_rows());
  // Code "9" sorts after every key, so the list is empty and the entry goes back to the proposal
  // prompt; Esc there leaves.
  s.type(kNumber).type("\r").type("9\r").press(kEsc);
  s.run();
  EXPECT_EQ(s.reads_of(3, 38, "A123/45"), 1);
  EXPECT_EQ(s.waits_with(1, 31, "INCLUSAO DE VALORES"), 0);  // drawn, but no wait there
  expect_way_out(s);
}

TEST(EntryPicker, IndexThatCannotBeBuiltGoesBackToTheProposalPromptAfterTheDialog) {
  EntryScenario s;
  s.make_table(priced_rows());
  // A folder under the index's name means the index file cannot be created.
  std::filesystem::create_directory(s.folder.path() / "compi.ntx");  // the file cannot be made
  // The new rate is 20; "P" carries on past the dialog, and Esc leaves at the proposal prompt.
  s.type(kNumber).type("20\r").type("P").press(kEsc);                // "Prosseguir" in the dialog
  s.run();
  EXPECT_EQ(s.reads_of(3, 38, "A123/45"), 1);
  EXPECT_EQ(s.waits_with(9, 27, "Composicao.: "), 0);
  // Traced: the visible rows took the new rate 20 before the index build failed; deleted row 5
  // keeps 25.
  EXPECT_EQ(s.numbers("BDIN"), (std::vector<double>{20, 20, 20, 20, 25, 20}));  // written before
  expect_way_out(s);
}

struct EndWordCase {
  const char* name;
  std::string code;
};
void PrintTo(const EndWordCase& c, std::ostream* os) { *os << c.name; }

class EntryEndWord : public ::testing::TestWithParam<EndWordCase> {};

// FIM in either case, even with more characters after it, ends the entry only after both indexes
// are built.
TEST_P(EntryEndWord, EndsTheEntryAfterTheIndexBuilds) {
  EntryScenario s;
  s.make_table(priced_rows());
  s.type(kNumber).type("\r").type(GetParam().code);
  s.run();
  expect_way_out(s);
  EXPECT_TRUE(std::filesystem::exists(s.folder.path() / "compi.ntx"));
  EXPECT_TRUE(std::filesystem::exists(s.folder.path() / "indice.ntx"));
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryEndWord,
                         ::testing::Values(EndWordCase{"Upper", "FIM\r"},
                                           EndWordCase{"Lower", "fim\r"},
                                           EndWordCase{"FollowedByMore", "FIM12\r"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace entry_testing
