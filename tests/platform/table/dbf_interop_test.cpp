// Tables exchanged with independent DBF readers and writers from the system's packages.
#include <gtest/gtest.h>

#include "platform/base/cp437.h"
#include "platform/table/table.h"
#include "tests/support/table_fixture.h"

namespace platform {
namespace {

using testing_support::make_proposal;
using testing_support::proposal_row;
using testing_support::python_has;
using testing_support::read_file;
using testing_support::run_script;
using testing_support::system_python;
using testing_support::TempFolder;

// Writes a dBase III table in code page 437 through the Python dbf package, with one column of
// each type. The second row has an empty date and is then marked deleted. The third row has an
// unknown logical. The path arrives as argv[1].
const char* kWriteWithDbf = R"(
import sys, datetime, dbf
t = dbf.Table(sys.argv[1], 'NOME C(10); VALOR N(8,2); QTD N(5,0); DATA D; ATIVO L',
              dbf_type='db3', codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('Açúcar', 12.5, -3, datetime.date(2026, 3, 15), True))
t.append(('Brita', 0.0, 7, None, False))
t.append(('Cimento', 999.99, 12, datetime.date(2025, 12, 31), None))
dbf.delete(t[1])
t.close()
)";

// Prints the row count and the deleted count, the header's date fields, and then each live and
// each deleted row as a Python list. The test compares this output byte for byte.
const char* kReadWithDbfread = R"(
import sys, dbfread
table = dbfread.DBF(sys.argv[1], encoding='cp437')
print('rows', len(table), 'deleted', len(table.deleted))
print('date', table.header.year, table.header.month, table.header.day)
for r in table:
    print(repr(list(r.values())))
for r in table.deleted:
    print('deleted', repr(list(r.values())))
)";

TEST(DbfTableInterop, ReadsATableWrittenByAnIndependentWriter) {
  if (!python_has("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
  TempFolder dir;
  const std::string path = dir.file("W.dbf");
  int status = -1;
  std::string out = run_script(dir, system_python(), "write.py", kWriteWithDbf, path, &status);
  ASSERT_EQ(status, 0) << out;

  // The second argument hides deleted rows, so skip() passes over row 2.
  auto t = Table::open_exclusive(path, true);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->row_count(), 3u);
  // Column names match regardless of case. text() keeps the padding to the column's width of 10.
  EXPECT_EQ(t->text("nome"), cp437("Açúcar    "));
  EXPECT_DOUBLE_EQ(t->number("VALOR"), 12.5);
  EXPECT_DOUBLE_EQ(t->number("QTD"), -3);
  EXPECT_EQ(t->text("DATA"), "20260315");
  EXPECT_TRUE(t->logical("ATIVO"));
  t->skip();  // row 2 is deleted and hidden
  EXPECT_EQ(t->row_number(), 3u);
  EXPECT_FALSE(t->logical("ATIVO"));  // unknown
  EXPECT_DOUBLE_EQ(t->number("VALOR"), 999.99);
  t->go_to(2);
  EXPECT_TRUE(t->deleted());
  EXPECT_EQ(t->text("DATA"), "        ");

  // A write in place changes that column's bytes and nothing else but the header date.
  const std::string before = read_file(path);
  t->go_to(3);
  t->write_number("VALOR", 1.5);
  t->close();
  const std::string after = read_file(path);
  ASSERT_EQ(after.size(), before.size());
  size_t differing = 0;
  // The loop starts at byte 4 so that the version byte and the three header-date bytes, which
  // closing rewrites, are not counted. The limit of 8 is the width of VALOR.
  for (size_t i = 4; i < after.size(); ++i) differing += after[i] != before[i];
  EXPECT_LE(differing, 8u);
  // The header is 32 + 5 * 32 + 1 = 193 bytes. Each row is 1 + 10 + 8 + 5 + 8 + 1 = 33 bytes. Row
  // 3 follows two rows, and VALOR sits behind the 1-byte flag and the 10-byte NOME.
  const size_t valor = 193 + 2 * 33 + 11;
  EXPECT_EQ(after.substr(valor, 8), "    1.50");
}

TEST(DbfTableInterop, IndependentReaderReadsOurTables) {
  if (!python_has("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
  TempFolder dir;
  const std::string path = dir.file("DA00126.DBF");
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
                           .valor(-7.5)
                           .percentual(5)});
  {
    // The clock passed in fixes the header date written on close. The enclosing block ends the
    // table's life before the script reads the file.
    auto t = Table::open_exclusive(path, false, [] { return std::time_t{1773576000}; });
    t->go_to(1);
    t->write_text("DESCRICAO", cp437("Concreto usinado fck 25 MPa ç"));
    // The appended row gets only ORCAMENTO. The expected output shows its other blank fields read
    // as '' for text and None for numbers.
    t->append_blank();
    t->write_text("ORCAMENTO", "000003");
  }
  int status = -1;
  std::string out = run_script(dir, system_python(), "read.py", kReadWithDbfread, path, &status);
  ASSERT_EQ(status, 0) << out;
  std::tm tm{};
  std::time_t when = 1773576000;  // the header stores years since 1900
  localtime_r(&when, &tm);
  // The expected date is derived with localtime_r from the same time that was given to the table,
  // so the check holds in any time zone. The header year is tm_year itself, not tm_year + 1900.
  EXPECT_EQ(out,
            "rows 3 deleted 1\n"
            "date " +
                std::to_string(tm.tm_year) + " " + std::to_string(tm.tm_mon + 1) + " " +
                std::to_string(tm.tm_mday) +
                "\n"
                "['000001', '0001', '01.001', 'Concreto usinado fck 25 MPa ç', 'M2', 3.5, 12.34, "
                "25.0, 20.0, 5.0]\n"
                "['000002', '0001', '02.001', '', 'M3', 10.25, -7.5, 0.0, 0.0, 5.0]\n"
                "['000003', '', '', '', '', None, None, None, None, None]\n"
                "deleted ['000001', '0002', '01.002', '', 'UN', 1.0, 0.0, 25.0, 20.0, 5.0]\n");
}

}  // namespace
}  // namespace platform
