/*
 * Tests CRIASTRU, which writes an empty export table whose bytes must match the fixture's image
 * exactly. It must leave the open table and the selected work area as they were. Re-creating a
 * filled table empties it, and a name without an extension gets the table engine's ".dbf". Files
 * that cannot be created go to the error dialog, which reads keys queued on the headless terminal.
 */
#include "tables/export_table.h"

#include <gtest/gtest.h>

#include "platform/console/headless_terminal.h"
#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"
#include "tests/support/table_fixture.h"

namespace tables {
namespace {

using testing_support::proposal_row;
using testing_support::read_file;

// The clock CRIASTRU reads for the header date, fixed to the same day expected_empty_table builds
// its bytes with.
std::time_t march_15_2026() { return testing_support::local_time(2026, 3, 15); }

// The empty export table, dated as the clock gives it.
std::string expected_empty_table() { return testing_support::export_table_bytes(2026, 3, 15, {}); }

TEST(TablesCriastru, CreatesThe67ByteExportTableAndEmptiesItAgain) {
  testing_support::TempFolder dir;
  platform::HeadlessTerminal term;
  platform::Runtime rt(term);
  // Without this the header date would follow the real clock, and the byte comparison would fail
  // on any other day.
  rt.now = march_15_2026;
  const std::string name = dir.file("XA00126.DBF");
  testing_support::make_proposal(dir.file("DA00126.DBF"),
                                 {proposal_row("1", "1", "1").unidade("UN").every_number(1)});
  // A table held in area 1 lets the test check that CRIASTRU neither closes it nor changes the
  // selection.
  ASSERT_TRUE(rt.tables.open(dir.file("DA00126.DBF")));

  CRIASTRU(rt, name);
  EXPECT_EQ(read_file(name), expected_empty_table());
  EXPECT_EQ(rt.tables.selected(), 1);
  ASSERT_NE(rt.tables.current(), nullptr);  // the open table is untouched
  EXPECT_EQ(rt.tables.in(2), nullptr);

  rt.tables.select(2);
  ASSERT_TRUE(rt.tables.open(name));
  for (const char* line : {"linha um", "linha dois"}) {
    rt.tables.table().append_blank();
    rt.tables.table().write_text("DRUX", line);
  }
  rt.tables.close();
  // The empty 67-byte file grows by 131 bytes per appended row.
  EXPECT_EQ(read_file(name).size(), 67u + 2 * 131);
  // The second row starts at offset 66 + 131 = 197, since the 67th byte of the empty file is its
  // end marker. Its first byte is the blank deletion flag, followed by the DRUX text.
  EXPECT_EQ(read_file(name).substr(66 + 131, 11), " linha dois");
  EXPECT_EQ(read_file(name).back(), 0x1A);

  CRIASTRU(rt, name);
  EXPECT_EQ(read_file(name), expected_empty_table());

  CRIASTRU(rt, dir.file("XB00126"));  // without extension: the table engine's ".dbf"
  EXPECT_EQ(read_file(dir.file("XB00126.dbf")), expected_empty_table());
}

TEST(TablesCriastru, AFileThatCannotBeCreatedGoesToTheErrorDialog) {
  testing_support::TempFolder dir;
  platform::HeadlessTerminal term;
  platform::Runtime rt(term);
  const std::string name = dir.file("XA00126.DBF");
  // The first call succeeds, so the file exists before it is held.
  EXPECT_TRUE(CRIASTRU(rt, name));
  ASSERT_TRUE(rt.tables.open(name));  // held, as by another process
  term.push('r');
  term.push('p');
  // Two answers are queued, and the dialog must read both before CRIASTRU gives false.
  EXPECT_FALSE(CRIASTRU(rt, name));
  EXPECT_EQ(term.pending(), 0u);
  term.push('p');
  // A path inside a missing folder fails, and the dialog reads a single 'p'.
  EXPECT_FALSE(CRIASTRU(rt, dir.file("nada/XA00126.DBF")));
  EXPECT_EQ(term.pending(), 0u);
}

}  // namespace
}  // namespace tables
