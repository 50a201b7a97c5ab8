/*
 * Tests build_index and use_index with the kCompi and kIndice key definitions on a three-row
 * proposal table. The test runs inside a temporary folder made current, so the index files land
 * beside the table.
 */
#include "tables/indexes.h"

#include <gtest/gtest.h>

#include "platform/console/headless_terminal.h"
#include "platform/run/runtime.h"
#include "tests/support/table_fixture.h"

namespace tables {
namespace {

TEST(TablesIndexes, BuildsBothAndSwitchesBetweenTheFiles) {
  testing_support::TempFolder dir;
  testing_support::InDirectory here(dir.path());
  testing_support::make_proposal(
      "DA00126.DBF",
      {
          testing_support::proposal_row("000002", "0001", "0101").unidade("UN").every_number(1),
          testing_support::proposal_row("000001", "0001", "0103").unidade("UN").every_number(1),
          testing_support::proposal_row("000001", "0002", "0102").unidade("UN").every_number(1),
      });
  platform::HeadlessTerminal term;
  platform::Runtime rt(term);
  ASSERT_TRUE(rt.tables.open("DA00126.DBF"));
  // Building kIndice after kCompi leaves only the newer index attached, though compi.ntx stays on
  // disk.
  EXPECT_TRUE(build_index(rt, kCompi));
  EXPECT_TRUE(build_index(rt, kIndice));
  platform::Table& t = rt.tables.table();
  EXPECT_EQ(t.index_count(), 1u);
  EXPECT_EQ(t.index(1)->path(), "indice.ntx");
  // After the build the table stands at the top of kIndice's order, which is row 2.
  EXPECT_EQ(t.row_number(), 2u);
  EXPECT_TRUE(std::filesystem::exists("compi.ntx"));

  t.go_to(3);
  // Switching from row 3 repositions to the top of kCompi's order, row 1.
  EXPECT_TRUE(use_index(rt, kCompi));
  EXPECT_EQ(t.index_count(), 1u);
  EXPECT_EQ(t.index(1)->expression().text(), kCompi.key);
  EXPECT_EQ(t.row_number(), 1u);
  // The seek finds row 3, whose third proposal value is "0102".
  EXPECT_TRUE(t.seek("0102", false));
  EXPECT_EQ(t.row_number(), 3u);
}

TEST(TablesIndexes, FailuresGoToTheErrorDialog) {
  testing_support::TempFolder dir;
  testing_support::InDirectory here(dir.path());
  testing_support::make_proposal(
      "DA00126.DBF", {testing_support::proposal_row("1", "1", "1").unidade("UN").every_number(1)});
  platform::HeadlessTerminal term;
  platform::Runtime rt(term);
  // With no table open, build_index fails, and this 'p' answers its dialog.
  term.push('p');
  EXPECT_FALSE(build_index(rt, kIndice));  // no table open
  ASSERT_TRUE(rt.tables.open("DA00126.DBF"));
  // 3000 filler bytes that cannot be read as an index, so opening compi.ntx fails.
  testing_support::write_file("compi.ntx", std::string(3000, '\x06'));
  term.push('r');
  term.push('p');
  EXPECT_FALSE(use_index(rt, kCompi));
  EXPECT_EQ(term.pending(), 0u);
  // Order 0: the failed switch leaves no controlling index.
  EXPECT_EQ(rt.tables.table().order(), 0u);
}

}  // namespace
}  // namespace tables
