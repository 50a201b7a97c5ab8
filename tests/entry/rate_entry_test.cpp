// The overhead-rate half of the price entry: groups on BDI, the prompts at rows 5/7/9, the
// check "B.D.I. Invalido!!!!", the write-back of BDIN and the refusal of a rate that BDIN
// cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "entry/rate_groups.h"
#include "platform/console/keyboard.h"
#include "tests/entry/entry_fixture.h"

namespace entry_testing {
namespace {

using platform::key::kEsc;

struct Prompt {
  int row;
  std::string label;
};

struct RateCase {
  const char* name;
  std::vector<std::pair<double, double>> rates;  // BDI, BDIN of each row
  std::string keys;                              // typed at the rate prompts
  std::vector<Prompt> prompts;
  std::vector<double> bdin_after;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class EntryRateGroups : public ::testing::TestWithParam<RateCase> {};

TEST_P(EntryRateGroups, PromptsInOrderAndWritesEachGroupsRows) {
  const RateCase& c = GetParam();
  EntryScenario s;
  s.make_table(rated_rows(c.rates));
  s.type(kNumber).type(c.keys).type("FIM\r");
  s.run();

  const int lint = c.prompts.back().row;
  const platform::Screen& at_code = s.screen_with(lint + 4, 27, "Composicao.: ");
  EXPECT_EQ(at_code.text(lint + 2, 27, 31), "ENTRE ITEM A ALTERAR   (OU FIM)");
  for (const Prompt& p : c.prompts)
    EXPECT_EQ(at_code.text(p.row, 27, static_cast<int>(p.label.size())), p.label);
  EXPECT_EQ(s.numbers("BDIN"), c.bdin_after);
  EXPECT_EQ(s.numbers("BDI"), [&] {
    std::vector<double> v;
    for (auto r : c.rates) v.push_back(r.first);
    return v;
  }());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryRateGroups,
    ::testing::Values(RateCase{"ThreeGroupsAndAFourthRateLeftAlone",
                               {{10, 10}, {10, 9}, {15, 15}, {10, 10}, {20, 20}, {25, 24}},
                               "8\r12\r18\r",
                               {{5, "Equivalente ao BDI 10.00% : "},
                                {7, "Equivalente ao BDI 15.00% : "},
                                {9, "Equivalente ao BDI 20.00% : "}},
                               {8, 8, 12, 8, 18, 24}},
                      RateCase{"OldRateZeroIsNotAskedAndItsRowsEndAtZero",
                               {{10, 9}, {0, 5}, {0, 4}},
                               "7\r",
                               {{5, "Equivalente ao BDI 10.00% : "}},
                               {7, 0, 0}},
                      RateCase{"GroupThreeAtRowSevenWhenGroupTwoIsZero",
                               {{10, 9}, {0, 5}, {20, 20}},
                               "7\r15\r",
                               {{5, "Equivalente ao BDI 10.00% : "},
                                {7, "Equivalente ao BDI 20.00% : "}},
                               {7, 5, 15}},
                      RateCase{"NewRateEqualToTheOldIsAccepted",
                               {{10, 8}},
                               "10\r",
                               {{5, "Equivalente ao BDI 10.00% : "}},
                               {10}},
                      RateCase{"EscKeepsThePresetFromTheGroupsFirstRow",
                               {{12.5, 11}, {12.5, 3}},
                               std::string(1, static_cast<char>(kEsc)),
                               {{5, "Equivalente ao BDI 12.50% : "}},
                               {11, 11}},
                      RateCase{"NegativeNewRateIsAccepted",
                               {{10, 10}},
                               "-2\r",
                               {{5, "Equivalente ao BDI 10.00% : "}},
                               {-2}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(EntryRateCheck, RateAboveTheOldOneWritesNothingAndTheNextPassShowsTheStoredRates) {
  EntryScenario s;
  s.make_table(rated_rows({{10, 8}, {15, 15}, {10, 8}}));
  const std::string before = testing_support::read_file(s.path());
  // First pass: group 1 is 0,01 above its old rate; group 2 is not asked.
  s.type(kNumber).type("10,01");
  s.type(" ");  // the key after the message
  // Second pass: Enter keeps the number, Esc keeps group 1's preset, group 2 too high.
  s.type("\r").press(kEsc).type("16\r").type(" ");
  s.press(kEsc);  // third pass: leave
  s.run();

  const platform::Screen& refused = s.screen_with(23, 3, "B.D.I. Invalido!!!!");
  EXPECT_EQ(refused.text(5, 27, 28), "Equivalente ao BDI 10.00% : ");
  EXPECT_EQ(refused.text(5, 56, 6), " 10,01");
  EXPECT_NE(refused.text(7, 27, 11), "Equivalente");  // later prompts not shown
  EXPECT_EQ(s.waits_with(23, 3, "B.D.I. Invalido!!!!"), 2);
  EXPECT_EQ(s.reads_of(3, 38, "A123/45"), 2);  // two more passes, the number kept
  EXPECT_EQ(s.reads_of(5, 56, "  8,00"), 2);   // group 1 preset from the stored rate
  EXPECT_EQ(s.reads_of(7, 56, " 15,00"), 1);
  EXPECT_EQ(testing_support::read_file(s.path()), before);  // not a byte written
}

TEST(EntryRateCheck, StoredRateAboveTheOldOneIsRefusedUntilALowerOneIsTyped) {
  EntryScenario s;
  s.make_table(rated_rows({{10, 12}}));
  s.type(kNumber).type("\r").type(" ");  // Enter keeps 12,00: refused
  s.type("\r").press(kEsc).type(" ");    // next pass, Esc keeps it: refused again
  s.type("\r").type("9\r").type("FIM\r");
  s.run();
  EXPECT_EQ(s.waits_with(23, 3, "B.D.I. Invalido!!!!"), 2);
  EXPECT_EQ(s.numbers("BDIN"), (std::vector<double>{9}));
}

TEST(EntryRateCheck, RateThatBdinCannotHoldIsRefusedOnTheMessageRowAndAskedAgain) {
  EntryScenario s;
  s.make_table(rated_rows({{150, 90}, {150, 90}}), columns_with({{"BDIN", 'N', 4, 1}}));
  s.type(kNumber).type("120\r").type(" ").type("95\r").type("FIM\r");
  s.run();
  const std::string message = "B.D.I. nao cabe na coluna BDIN da proposta (ate 99.9)!!!!";
  const platform::Screen& refused = s.screen_with(23, 3, message);
  EXPECT_EQ(refused.text(5, 27, 29), "Equivalente ao BDI 150.00% : ");
  EXPECT_EQ(refused.text(5, 57, 6), "120,00");
  EXPECT_EQ(s.waits_with(23, 3, message), 1);
  // Asked again on the same row, with the message row put back.
  const platform::Screen& at_code = s.screen_with(9, 27, "Composicao.: ");
  EXPECT_EQ(at_code.text(5, 57, 6), " 95,00");
  EXPECT_EQ(at_code.text(23, 3, 3), platform::cp437("░░░"));
  EXPECT_EQ(s.numbers("BDIN"), (std::vector<double>{95, 95}));
}

TEST(EntryRateCheck, EscAfterARefusedRateGetsBackToTheGroupsPreset) {
  EntryScenario s;
  s.make_table(rated_rows({{150, 90}, {150, 90}}), columns_with({{"BDIN", 'N', 4, 1}}));
  s.type(kNumber).type("120\r").type(" ").press(kEsc).type("FIM\r");
  s.run();
  EXPECT_EQ(s.screen_with(9, 27, "Composicao.: ").text(5, 57, 6), " 90,00");
  EXPECT_EQ(s.numbers("BDIN"), (std::vector<double>{90, 90}));
}

struct OldRateTextCase {
  const char* name;
  int width, decimals;  // of the old-rate column BDI
  double rate;
  std::string label;
};

void PrintTo(const OldRateTextCase& c, std::ostream* os) { *os << c.name; }

class EntryOldRateText : public ::testing::TestWithParam<OldRateTextCase> {};

TEST_P(EntryOldRateText, FollowsTheColumnsOwnDecimals) {
  const OldRateTextCase& c = GetParam();
  EntryScenario s;
  s.make_table(rated_rows({{c.rate, 0}}), columns_with({{"BDI", 'N', c.width, c.decimals}}));
  s.type(kNumber).press(kEsc).type("FIM\r");
  s.run();
  EXPECT_EQ(s.screen_with(9, 27, "Composicao.: ").text(5, 27, static_cast<int>(c.label.size())),
            c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryOldRateText,
    ::testing::Values(OldRateTextCase{"TwoDecimals", 6, 2, 25, "Equivalente ao BDI 25.00% : "},
                      OldRateTextCase{"OneDecimal", 5, 1, 12.5, "Equivalente ao BDI 12.5% : "},
                      OldRateTextCase{"ThreeDecimals", 8, 3, 12.5, "Equivalente ao BDI 12.500% : "},
                      OldRateTextCase{"NoDecimals", 3, 0, 12, "Equivalente ao BDI 12% : "},
                      OldRateTextCase{"ZeroFromTheColumn", 6, 2, 0, "Equivalente ao BDI 0.00% : "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(EntryOldRateTextNone, NoVisibleRowShowsZeroWithoutDecimalsAndWritesNothing) {
  EntryScenario s;
  s.make_table({item("001", "0001", "0101").valor(5).bdin(7).deleted()});
  const std::string before = testing_support::read_file(s.path());
  s.type(kNumber).type("\r").type("FIM\r");
  s.run();
  const platform::Screen& at_code = s.screen_with(9, 27, "Composicao.: ");
  EXPECT_EQ(at_code.text(5, 27, 24), "Equivalente ao BDI 0% : ");
  EXPECT_EQ(at_code.text(5, 52, 6), "  0,00");
  EXPECT_EQ(testing_support::read_file(s.path()), before);
}

}  // namespace
}  // namespace entry_testing

namespace entry_testing {
namespace {

TEST(EntryRateCheckDamaged, PresetTooWideForBdinWritesNothing) {
  EntryScenario s;
  s.make_table(rated_rows({{10, 9}, {0, 5}}));
  // Row 2's BDIN holds "999999": it reads as 999999, which the column cannot hold again.
  std::string bytes = testing_support::read_file(s.path());
  const platform::DbfHeader h = platform::parse_dbf_header(bytes, bytes.size(), "D");
  for (const auto& c : h.columns)
    if (c.name == "BDIN")
      bytes.replace(static_cast<size_t>(h.header_length + h.row_length + c.offset), 6, "999999");
  testing_support::write_file(s.path(), bytes);

  s.type(kNumber).type("8\r").type(" ").press(kEsc);
  s.run();
  EXPECT_EQ(s.waits_with(23, 3, "B.D.I. nao cabe na coluna BDIN da proposta (ate 999.99)!!!!"), 1);
  EXPECT_EQ(testing_support::read_file(s.path()), bytes);
}

}  // namespace
}  // namespace entry_testing

namespace entry_testing {
namespace {

// The write-back as the entry first did it, one row at a time through the cursor, on a copy
// of the proposal: the bytes the runs of whole rows must give.
void write_rates_row_by_row(const std::string& path, const entry::RateGroups& groups,
                            platform::Clock clock) {
  auto t = platform::Table::open_exclusive(path, /*hide_deleted=*/true, std::move(clock));
  for (t->go_top(); !t->eof(); t->skip())
    if (const std::optional<double> rate = groups.rate_for(t->number("BDI")))
      t->write_number("BDIN", *rate);
  t->close();
}

TEST(EntryRateWriteBack, RunsOfRowsGiveTheBytesOfTheRowByRowWrite) {
  EntryScenario s;
  // Three groups, a fourth rate left alone, deleted rows of every rate (one founding no
  // group though its rate comes first), a rate written in a form of its own (" 15.0 ").
  std::vector<ProposalRow> rows;
  const double bdi[] = {30, 10, 10, 15, 20, 25, 10, 15, 20, 25, 0, 12.5};
  for (int i = 0; i < 12; ++i)
    rows.push_back(item("001", std::to_string(1000 + i), "0101")
                       .valor(i)
                       .bdi(bdi[i])
                       .bdin(bdi[i] - 1)
                       .deleted(i == 0 || i == 6 || i == 9));
  s.make_table(rows);
  {
    // Copies of the twelve rows make it three runs long and more, so that runs begin and
    // end inside the pattern.
    const std::uint32_t wanted = 3 * platform::Table::open_exclusive(s.path())->rows_per_run() + 7;
    auto file = platform::DbfFile::open_exclusive(s.path());
    const auto len = static_cast<std::size_t>(file->row_length());
    std::string pattern(12 * len, ' ');
    file->read_rows(1, 12, pattern.data());
    std::string more;
    while (more.size() / len + 12 < wanted) more += pattern;
    file->append_rows(more.data(), static_cast<std::uint32_t>(more.size() / len));
    std::string odd = " 15.0 ";  // row 4's BDI, read as 15 like the others
    file->read_rows(4, 1, pattern.data());
    const platform::DbfHeader& h = file->header();
    for (const auto& c : h.columns)
      if (c.name == "BDI") pattern.replace(static_cast<std::size_t>(c.offset), 6, odd);
    file->write_row(4, pattern.data());
    file->close();
  }
  const std::string copy = s.path("DCOPY.DBF");
  std::filesystem::copy_file(s.path(), copy);

  s.type(kNumber).type("8\r12\r18\r").type("FIM\r");
  s.run();
  ASSERT_TRUE(s.screen_with(13, 27, "Composicao.: ").text(9, 27, 28) ==
              "Equivalente ao BDI 20.00% : ");

  entry::RateGroups groups;
  groups.group[0] = {10, 8, true};
  groups.group[1] = {15, 12, true};
  groups.group[2] = {20, 18, true};
  write_rates_row_by_row(copy, groups, s.rt.now);
  const std::string expected = testing_support::read_file(copy);
  const std::string written = testing_support::read_file(s.path());
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected)
      << "the files differ from byte "
      << std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
  // And the write-back did write: group 1's rows hold 8 now, the others as they were.
  const std::vector<double> bdin = s.numbers("BDIN");
  EXPECT_EQ(bdin[1], 8);
  EXPECT_EQ(bdin[3], 12);
  EXPECT_EQ(bdin[5], 24);
  EXPECT_EQ(bdin[6], 9);  // deleted: kept
  EXPECT_EQ(bdin[12 + 1], 8);
}

}  // namespace
}  // namespace entry_testing
