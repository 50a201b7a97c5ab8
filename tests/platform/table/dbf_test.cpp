/*
 * Exercises the DBF layer through DbfFile, Table and WorkAreas. Files are built in a TempFolder,
 * either by DbfFile::create or by make_proposal, and are checked byte by byte with read_file. The
 * tests cover the header layout, navigation over deleted rows, the fixed-width number rule, runs
 * of rows kept in step with an index, the refusal of damaged or irregular files with a TableError
 * that names the file, and how work areas behave under selection, locking by another process and
 * removal. march_15_2026 gives a fixed clock, so header dates are predictable.
 */
#include "platform/table/dbf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "platform/base/cp437.h"
#include "platform/run/error_dialog.h"
#include "platform/table/table.h"
#include "platform/table/work_areas.h"
#include "tests/support/cp437_text.h"
#include "tests/support/table_fixture.h"

namespace platform {
namespace {

using testing_support::make_proposal;
using testing_support::proposal_row;
using testing_support::ProposalRow;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

// 15 March 2026, noon, local time.
std::time_t march_15_2026() { return testing_support::local_time(2026, 3, 15); }

// A row of these columns is 1 + 10 + 8 + 5 + 8 + 1 = 33 bytes, counting the leading deletion flag.
const std::vector<ColumnSpec> kMixed{
    {"NOME", 'C', 10, 0}, {"VALOR", 'N', 8, 2}, {"QTD", 'N', 5, 0},
    {"DATA", 'D', 8, 0},  {"ATIVO", 'L', 1, 0},
};

TEST(DbfTable, CreatesHeaderAndAppendsRowsBehindTheCount) {
  TempFolder dir;
  const std::string path = dir.file("T.DBF");
  DbfFile::create(path, kMixed, march_15_2026());
  std::string bytes = read_file(path);
  // The size is a 32-byte file header, one 32-byte descriptor per column, the 0x0D terminator plus
  // one further byte, and the trailing 0x1A. That makes a header length of 194.
  ASSERT_EQ(bytes.size(), 32u + 5 * 32 + 2 + 1);
  EXPECT_EQ(bytes[0], 0x03);
  // Year 126 is 2026 - 1900, followed by month 3 and day 15.
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x7E\x03\x0F", 3));  // 126, 3, 15
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  // The header length is stored little-endian in bytes 8 and 9: 32 + 160 + 2 = 194.
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8),
            194);
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 1 + 10 + 8 + 5 + 8 + 1);
  // VALOR is the second descriptor, so it starts at 32 + 32 = 64. Its name is zero-padded to 11
  // bytes, with the type at +11, the width at +16 and the decimals at +17.
  EXPECT_EQ(bytes.substr(64, 11), std::string("VALOR\0\0\0\0\0\0", 11));
  EXPECT_EQ(bytes[64 + 11], 'N');
  EXPECT_EQ(bytes[64 + 16], 8);
  EXPECT_EQ(bytes[64 + 17], 2);
  EXPECT_EQ(bytes[192], 0x0D);
  EXPECT_EQ(bytes.back(), 0x1A);

  {
    // A clock twenty days later, 4 April, is what close() writes into the header, as checked after
    // the block.
    auto t = Table::open_exclusive(path, false, [] { return march_15_2026() + 86400 * 20; });
    ASSERT_TRUE(t);
    // An empty table opens at eof on row 1, one past its last row.
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->row_number(), 1u);
    t->append_blank();
    t->write_text("nome", "ABC");
    t->write_number("Valor", 1234.5);
    t->write_number("QTD", -42);
    t->write_text("DATA", "20260401");
    t->write_logical("ativo", true);
    t->append_blank();
    // Text too long for the column is cut to its 10 bytes, unlike numbers, which are refused.
    t->write_text("NOME", "texto longo demais");
    t->set_deleted(true);
    EXPECT_EQ(t->row_count(), 2u);
    // The count is on disk at once, with the end-of-file mark behind the last row.
    const std::string now = read_file(path);
    EXPECT_EQ(now[4], 2);
    // 194 header bytes, plus two rows of 33, plus the end-of-file mark.
    EXPECT_EQ(now.size(), 194u + 2 * 33 + 1);
    EXPECT_EQ(now.back(), 0x1A);
    t->close();
  }
  bytes = read_file(path);
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x7E\x04\x04", 3));  // closing dates the header
  // Row 1 is the blank flag, "ABC" padded to 10, 1234.5 as " 1234.50" in 8, -42 as "  -42" in 5,
  // the date, and "T".
  EXPECT_EQ(bytes.substr(194, 33), " ABC        1234.50  -4220260401T");
  EXPECT_EQ(bytes.substr(194 + 33, 11), "*texto long");
  EXPECT_EQ(bytes.back(), 0x1A);
}

TEST(DbfTable, ReadsBackWidthsDecimalsAndDeletedRows) {
  TempFolder dir;
  const std::string path = dir.file("D.DBF");
  make_proposal(path, {proposal_row("000001", "0001", "01.001")
                           .unidade("M2")
                           .quantidade(3.5)
                           .valor(12.34)
                           .bdi(25)
                           .bdin(20)
                           .percentual(5),
                       proposal_row("000001", "0002", "01.002")
                           .unidade("UN")
                           .quantidade(1)
                           .bdi(25)
                           .bdin(20)
                           .percentual(5)
                           .deleted(),
                       proposal_row("000002", "0001", "02.001")
                           .unidade("M3")
                           .quantidade(10.25)
                           .valor(99999999999.99)
                           .rate(10)
                           .percentual(5)});
  auto t = Table::open_exclusive(path, true);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->row_count(), 3u);
  // text() gives the raw stored field, padded to the column's width. Numbers are right-aligned
  // with their decimals.
  EXPECT_EQ(t->text("COMPOSICAO"), "01.001       ");
  EXPECT_EQ(t->text("quantidade"), "        3.50");
  EXPECT_DOUBLE_EQ(t->number("VALOR"), 12.34);
  EXPECT_EQ(t->column("bdin")->width, 6);
  EXPECT_EQ(t->column("BDIN")->decimals, 2);
  // column() answers an unknown name with nullptr, while text() throws TableError.
  EXPECT_EQ(t->column("nada"), nullptr);
  EXPECT_THROW(t->text("NADA"), TableError);

  // Hidden: the deleted row 2 is passed over by skip, reached by go_to.
  t->skip();
  EXPECT_EQ(t->row_number(), 3u);
  EXPECT_DOUBLE_EQ(t->number("VALOR"), 99999999999.99);
  t->skip();
  // Past the last row the table is at eof with row_number 4. Text fields read as blanks there and
  // numbers read as 0.
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->row_number(), 4u);
  EXPECT_EQ(t->text("ORCAMENTO"), "      ");
  EXPECT_EQ(t->number("VALOR"), 0);
  // Stepping back from eof lands on row 3 and then on row 1, over the hidden row 2. A further step
  // sets bof but stays on row 1.
  t->skip(-1);
  EXPECT_EQ(t->row_number(), 3u);
  t->skip(-1);
  EXPECT_EQ(t->row_number(), 1u);
  t->skip(-1);
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->row_number(), 1u);
  t->go_to(2);
  EXPECT_TRUE(t->deleted());
  EXPECT_EQ(t->text("NORDEM"), "0002");
  t->go_bottom();
  EXPECT_EQ(t->row_number(), 3u);
  // Once deleted rows are shown, skip() from row 1 stops on row 2.
  t->set_hide_deleted(false);
  t->go_top();
  t->skip();
  EXPECT_EQ(t->row_number(), 2u);
}

TEST(DbfTable, WritesNumbersByTheFixedWidthRuleAndRefusesWhatDoesNotFit) {
  TempFolder dir;
  const std::string path = dir.file("N.DBF");
  DbfFile::create(path, {{"TAXA", 'N', 6, 2}, {"INTEIRO", 'N', 3, 0}}, 0);
  auto t = Table::open_exclusive(path);
  t->append_blank();
  struct Case {
    const char* column;
    double value;
    const char* stored;  // nullptr: too wide
  };
  // 2.675 and 1.005 are held as doubles slightly below those values, where printf's %.2f gives
  // 2.67 and 1.00. The expected 2.68 and 1.01 therefore require rounding by the written decimal.
  // 999.995 would become "1000.00" and -100 would be "-100.00", both 7 characters against a width
  // of 6.
  const Case cases[] = {
      {"TAXA", 22.5, " 22.50"},   {"TAXA", 2.675, "  2.68"},  {"TAXA", 1.005, "  1.01"},
      {"TAXA", 0, "  0.00"},      {"TAXA", -0.001, "  0.00"}, {"TAXA", -99.99, "-99.99"},
      {"TAXA", 999.99, "999.99"}, {"TAXA", 999.995, nullptr}, {"TAXA", -100, nullptr},
      {"INTEIRO", 999, "999"},    {"INTEIRO", -99, "-99"},    {"INTEIRO", 1000, nullptr},
  };
  for (const Case& c : cases) {
    const std::string before = read_file(path);
    if (c.stored) {
      EXPECT_TRUE(t->fits(c.column, c.value)) << c.value;
      t->write_number(c.column, c.value);
      EXPECT_EQ(t->text(c.column), c.stored) << c.value;
    } else {
      EXPECT_FALSE(t->fits(c.column, c.value)) << c.value;
      EXPECT_THROW(t->write_number(c.column, c.value), DataWidthError) << c.value;
      // A refused number leaves every byte of the file unchanged.
      EXPECT_EQ(read_file(path), before) << "nothing written for " << c.value;
    }
  }
  // Text into a numeric column is read as a number.
  t->write_text("TAXA", "  7.5");
  EXPECT_EQ(t->text("TAXA"), "  7.50");
  // Row 99 is past the last row, and writing there throws TableError.
  t->go_to(99);
  EXPECT_THROW(t->write_number("TAXA", 1), TableError);
}

TEST(DbfTable, WritesAndReadsRunsOfRowsInOneGo) {
  TempFolder dir;
  const std::string path = dir.file("R.DBF");
  DbfFile::create(path, {{"NOME", 'C', 4, 0}, {"TAXA", 'N', 6, 2}}, 0);
  auto t = Table::open_exclusive(path, /*hide_deleted=*/true);
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    t->append_blank();
    t->write_text("NOME", name);
    t->write_number("TAXA", 1);
  }
  t->go_to(3);
  t->set_deleted(true);
  // The index is built before the runs so that the order check below shows write_numbers keeps it
  // current.
  t->build_index(dir.file("taxa"), "taxa");  // an index on the column follows it
  t->go_to(4);
  const Column& nome = *t->column("NOME");
  std::string asked;
  // The callback gets each row's raw bytes. Returning nullopt leaves that row's value as it was.
  auto value_for = [&](std::string_view row) -> std::optional<double> {
    const char name = Table::column_in(row, nome)[0];
    asked.push_back(name);
    if (name == 'e') return std::nullopt;
    return name == 'b' ? 22.5 : 0.5;
  };
  // The run starts at row 2 and covers four rows, 2 to 5. Row 3 ("c") is deleted and is not
  // offered to the callback, and "e" returns nullopt.
  t->write_numbers("TAXA", 2, 4, value_for);
  EXPECT_EQ(asked, "bde");  // the deleted row is passed over
  EXPECT_EQ(t->row_number(), 4u);
  EXPECT_EQ(t->text("TAXA"), "  0.50");  // the current row read again
  std::string taxa;
  for (std::uint32_t n = 1; n <= 6; ++n) {
    t->go_to(n);
    taxa += t->text("TAXA");
  }
  // In row order: a 1.00, b 22.50, c 1.00 (deleted, never asked), d 0.50, e 1.00 (kept), f 1.00.
  EXPECT_EQ(taxa, "  1.00 22.50  1.00  0.50  1.00  1.00");
  // In the index's order: d (0.50), then a, e, f (1.00), then b (22.50).
  std::string order;
  // set_order(1) follows the index. Ties at 1.00 fall in row-number order, and the deleted c is
  // hidden.
  for (t->set_order(1), t->go_top(); !t->eof(); t->skip()) order += t->text("NOME")[0];
  EXPECT_EQ(order, "daefb");

  // A run past the last row is cut at it; a value that does not fit writes nothing of the
  // run; a column that is not numeric is refused.
  asked.clear();
  t->write_numbers("TAXA", 5, 100, [&](std::string_view row) -> std::optional<double> {
    asked.push_back(Table::column_in(row, nome)[0]);
    return 2;
  });
  EXPECT_EQ(asked, "ef");
  const std::string before = read_file(path);
  // f's 1000 would need "1000.00", 7 characters in a width of 6. The whole run is refused, so the
  // earlier rows a to e are not written either, as the unchanged bytes show.
  EXPECT_THROW(t->write_numbers("TAXA", 1, 6,
                                [&](std::string_view row) -> std::optional<double> {
                                  return Table::column_in(row, nome)[0] == 'f' ? 1000 : 3;
                                }),
               DataWidthError);
  EXPECT_EQ(read_file(path), before);
  EXPECT_THROW(t->write_numbers("NOME", 1, 6, value_for), TableError);
  // Reading a run passes over the deleted row as well.
  std::string visited;
  t->visit_rows(1, 100, [&](std::string_view row) { visited += Table::column_in(row, nome)[0]; });
  EXPECT_EQ(visited, "abdef");
  t->close();
}

TEST(DbfTable, RefusesBrokenFilesWithATableError) {
  TempFolder dir;
  const std::string good_path = dir.file("G.DBF");
  make_proposal(good_path, {proposal_row("1", "1", "1").unidade("UN").every_number(1),
                            proposal_row("2", "2", "2").unidade("UN").every_number(2)});
  const std::string good = read_file(good_path);
  const DbfHeader header = parse_dbf_header(good, good.size(), "G");
  // The offset of row 2's deletion flag: the header length plus one row length.
  const auto row2 = static_cast<size_t>(header.header_length + header.row_length);
  auto with = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // In these cases the proposal has ten columns, so the terminator sits at 32 + 10 * 32.
  // Descriptor index 5 is the 12-wide QUANTIDADE, and setting its decimals to 12 equals the width.
  // Byte 4 claims 9 rows where there are 2. A flag of 'X' is neither blank nor '*'.
  const Case cases[] = {
      {"empty file", ""},
      {"shorter than a header", good.substr(0, 20)},
      {"unknown version", with(0, "\x02")},
      {"header length beyond the file", with(8, std::string("\xFF\x7F", 2))},
      {"header length too short", with(8, std::string("\x21\x00", 2))},
      {"row length not the sum of the widths", with(10, std::string("\x20\x00", 2))},
      {"no end of the column list", with(32 + 10 * 32, "X")},
      {"column without a name", with(32, std::string(1, '\0'))},
      {"column of width zero", with(32 + 16, std::string(1, '\0'))},
      {"bad column type", with(32 + 11, "?")},
      {"numeric decimals not below the width", with(32 + 5 * 32 + 17, "\x0C")},
      {"more rows declared than present", with(4, "\x09")},
      {"truncated in the rows", good.substr(0, good.size() - 40)},
      {"header length past the end of the column list", with(8, std::string(1, good[8] + 1))},
      {"a byte behind the end-of-file mark", good + "\x1A"},
      {"a byte missing before the end-of-file mark", std::string(good).erase(good.size() - 5, 1)},
      {"a row without its mark", with(row2, "X")},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("B.DBF");
    write_file(path, c.bytes);
    try {
      Table::open_exclusive(path);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const TableError& e) {
      // Each refusal must name the file in its message.
      EXPECT_NE(std::string(e.what()).find("B.DBF"), std::string::npos) << c.what;
    }
  }
  // A missing file and a folder are errors too, not the in-use indication.
  EXPECT_THROW(Table::open_exclusive(dir.file("NADA.DBF")), TableError);
  // A missing file and a folder throw TableError instead of failing quietly as an in-use file
  // does.
  EXPECT_THROW(Table::open_exclusive(dir.path()), TableError);
  // A file without its end-of-file mark is still a table.
  write_file(dir.file("E.DBF"), good.substr(0, good.size() - 1));
  // Without the final 0x1A the file still opens, with both of its rows.
  EXPECT_EQ(Table::open_exclusive(dir.file("E.DBF"))->row_count(), 2u);
}

// Under POSIX, opening a FIFO that has no writer blocks. If the FIFO case were opened before its
// type is checked, the test would hang rather than fail. The reasons are the Portuguese messages
// for a non-regular file and for a folder, in code page 437.
TEST(DbfTable, AFifoOrADeviceUnderTheNameIsNoTableAndIsNeverWaitedOn) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo(dir.file("F.DBF").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.file("Z.DBF"));
  std::filesystem::create_directory(dir.file("P.DBF"));
  const std::pair<const char*, const char*> cases[] = {
      {"F.DBF", "nao é um arquivo comum"},
      {"Z.DBF", "nao é um arquivo comum"},
      {"P.DBF", "é uma pasta"},
  };
  for (const auto& [name, reason] : cases) {
    try {
      Table::open_exclusive(dir.file(name));
      ADD_FAILURE() << name << ": opened";
    } catch (const TableError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(name), std::string::npos) << message;
      EXPECT_NE(message.find(testing_support::cp437_text(reason)), std::string::npos) << message;
    }
  }
}

TEST(DbfTable, AnotherProcessHoldingTheFileGivesTheInUseIndication) {
  TempFolder dir;
  const std::string path = dir.file("DA00126.DBF");
  make_proposal(path, {proposal_row("1", "1", "1").unidade("UN").every_number(1)});
  int to_child[2], to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  // The pipes set the order of steps. The parent tries to open only after the child reports that
  // it holds the file. It reopens only after the child reports 'c', by which point the child has
  // closed every area.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    WorkAreas areas;
    bool ok = areas.open(path);
    char c = ok ? 'y' : 'n';
    (void)!::write(to_parent[1], &c, 1);
    (void)!::read(to_child[0], &c, 1);  // hold until told
    areas.close_all();
    c = 'c';
    (void)!::write(to_parent[1], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  WorkAreas areas;
  // While the child holds the file, open() fails and reports in_use, and the current area stays
  // empty.
  EXPECT_FALSE(areas.open(path));
  EXPECT_TRUE(areas.in_use());
  EXPECT_EQ(areas.current(), nullptr);

  (void)!::write(to_child[1], "go", 1);
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
  EXPECT_TRUE(areas.open(path));
  EXPECT_FALSE(areas.in_use());
  ASSERT_NE(areas.current(), nullptr);
  EXPECT_EQ(areas.current()->row_number(), 1u);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A table given up half-written goes with its name; a file another program put under that
// name meanwhile stays.
TEST(DbfTable, AGivenUpTableIsRemovedButNeverAFileThatTookItsName) {
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced);
    TempFolder dir;
    const std::string path = dir.file("XA00126.DBF");
    // A 130-wide column gives rows of 131 bytes, so the string of 131 spaces appended below is one
    // blank row.
    DbfFile::create(path, {{"DRUX", 'C', 130, 0}}, march_15_2026());
    WorkAreas areas;
    areas.select(2);
    ASSERT_TRUE(areas.open(path));
    areas.table().append_rows(std::string(131, ' '));
    if (replaced) {
      // The table is moved away and another file is written under its name. close_and_remove must
      // then leave "outside" in place.
      std::filesystem::rename(path, dir.file("moved"));
      write_file(path, "outside");
    }
    areas.close_and_remove(2);
    EXPECT_EQ(areas.in(2), nullptr);
    if (replaced)
      EXPECT_EQ(read_file(path), "outside");
    else
      EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(DbfTable, WorkAreasSelectTheLowestFreeAndCloseOneOrAll) {
  TempFolder dir;
  for (const char* n : {"A.DBF", "B.dbf", "C.DBF"})
    make_proposal(dir.file(n), {proposal_row("1", "1", "1").unidade("UN").every_number(1)});
  WorkAreas areas;
  // Area 1 is selected from the start.
  EXPECT_EQ(areas.selected(), 1);
  EXPECT_EQ(areas.lowest_free(), 1);
  ASSERT_TRUE(areas.open(dir.file("A.DBF")));
  areas.select(3);
  ASSERT_TRUE(areas.open(dir.file("B")));  // ".dbf" would be added; B.DBF exists as given
  EXPECT_EQ(areas.lowest_free(), 2);
  // select(0) chooses the lowest free area, which is 2 because areas 1 and 3 hold tables.
  areas.select(0);
  EXPECT_EQ(areas.selected(), 2);
  ASSERT_TRUE(areas.open(dir.file("C.DBF")));
  EXPECT_EQ(areas.in(3)->file_name(), dir.file("B.dbf"));
  // close() shuts only the selected area, which stays selected.
  areas.close();
  EXPECT_EQ(areas.current(), nullptr);
  EXPECT_EQ(areas.selected(), 2);
  // Opening again in an area with a table closes that one first.
  areas.select(1);
  ASSERT_TRUE(areas.open(dir.file("C.DBF")));
  EXPECT_EQ(areas.current()->file_name(), dir.file("C.DBF"));
  EXPECT_TRUE(areas.open(dir.file("A.DBF")));  // A is not held by area 1 any more
  areas.close_all();
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(areas.in(n), nullptr);
  // Area 251 is refused, and table() throws when the selected area holds no table.
  EXPECT_THROW(areas.select(251), TableError);
  EXPECT_THROW(areas.table(), TableError);
}

}  // namespace
}  // namespace platform
