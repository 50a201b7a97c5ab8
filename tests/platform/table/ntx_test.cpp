#include "platform/table/ntx.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "platform/run/error_dialog.h"
#include "platform/table/table.h"
#include "tests/support/own_files.h"
#include "tests/support/table_fixture.h"

namespace platform {
namespace {

using testing_support::make_proposal;
using testing_support::perl_has_xbase;
using testing_support::proposal_row;
using testing_support::ProposalRow;
using testing_support::read_file;
using testing_support::TempFolder;

const char* kDumpNtx = R"(
use strict;
use XBase::Index;
my $idx = XBase::Index->new($ARGV[0], 'type' => 'C')
  or die "cannot open: " . XBase::Index->errstr;
$idx->prepare_select;
while (my ($key, $row) = $idx->fetch) { print "$key|$row\n"; }
)";

struct Entry {
  std::string key;
  std::uint32_t row;
  bool operator==(const Entry&) const = default;
  bool operator<(const Entry& o) const { return key != o.key ? key < o.key : row < o.row; }
};

// Every key with its row as the independent reader sees the file, in the file's order.
std::vector<Entry> dump_with_perl(const TempFolder& dir, const std::string& ntx) {
  int status = -1;
  std::string out = testing_support::run_script(dir, "perl", "dump.pl", kDumpNtx, ntx, &status);
  EXPECT_EQ(status, 0) << out;
  std::vector<Entry> entries;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    auto bar = line.rfind('|');
    entries.push_back(
        {line.substr(0, bar), static_cast<std::uint32_t>(std::stoul(line.substr(bar + 1)))});
  }
  return entries;
}

// A one-column table whose rows hold the keys given.
void make_key_table(const std::string& path, int width, const std::vector<std::string>& keys,
                    const std::vector<std::uint32_t>& deleted = {}) {
  DbfFile::create(path, {{"CHAVE", 'C', width, 0}, {"VALOR", 'N', 6, 2}}, 0);
  auto t = Table::open_exclusive(path);
  for (const auto& k : keys) {
    t->append_blank();
    t->write_text("CHAVE", k);
  }
  for (auto r : deleted) {
    t->go_to(r);
    t->set_deleted(true);
  }
  t->close();
}

std::vector<Entry> expected_order(int width, const std::vector<std::string>& keys) {
  std::vector<Entry> e;
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    std::string k = keys[i];
    k.resize(static_cast<size_t>(width), ' ');
    e.push_back({k, i + 1});
  }
  std::sort(e.begin(), e.end());
  return e;
}

std::vector<Entry> walk(Table& t) {
  std::vector<Entry> seen;
  for (t.go_top(); !t.eof(); t.skip()) seen.push_back({t.text("CHAVE"), t.row_number()});
  return seen;
}

TEST(NtxIndex, IndependentReaderFindsEveryKeyInOrderForEmptyOnePageAndDeepTrees) {
  if (!perl_has_xbase()) GTEST_SKIP() << "Perl XBase (libdbd-xbase-perl) is not installed";
  struct Case {
    const char* what;
    int width;
    size_t rows;
  };
  // Key 250 wide: two keys per page, so 200 rows make a tree five levels deep.
  const Case cases[] = {{"empty", 10, 0},        {"one key", 10, 1},         {"one page", 10, 20},
                        {"two levels", 10, 500}, {"three levels", 27, 5000}, {"deep", 250, 200}};
  for (const Case& c : cases) {
    TempFolder dir;
    std::vector<std::string> keys;
    for (size_t i = 0; i < c.rows; ++i)  // many equal keys, out of order
      keys.push_back(std::to_string((i * 7919) % (c.rows / 3 + 1)));
    make_key_table(dir.file("K.DBF"), c.width, keys);
    auto t = Table::open_exclusive(dir.file("K.DBF"));
    t->build_index(dir.file("chave"), "chave");
    t->close();
    const auto expected = expected_order(c.width, keys);
    EXPECT_EQ(dump_with_perl(dir, dir.file("chave.ntx")), expected) << c.what;

    // Our reader agrees, from the file on disk.
    t = Table::open_exclusive(dir.file("K.DBF"));
    t->open_index(dir.file("chave.ntx"));
    EXPECT_EQ(walk(*t), expected) << c.what;
  }
}

TEST(NtxIndex, HeaderRecordsKeyTextSizesAndPageCapacity) {
  TempFolder dir;
  make_proposal(dir.file("D.DBF"),
                {proposal_row("000001", "0001", "01.001").unidade("M2").every_number(1)});
  auto t = Table::open_exclusive(dir.file("D.DBF"));
  t->build_index(dir.file("indice"), "orcamento+nordem+composicao");
  t->close();
  const std::string h = read_file(dir.file("indice.ntx"));
  ASSERT_EQ(h.size(), 2048u);
  auto u16 = [&](size_t at) {
    return static_cast<unsigned char>(h[at]) | (static_cast<unsigned char>(h[at + 1]) << 8);
  };
  EXPECT_EQ(u16(0), 6);
  EXPECT_EQ(u16(2), 1);
  EXPECT_EQ(u16(4), 1024);  // the root, here the only page
  EXPECT_EQ(u16(12), 23 + 8);
  EXPECT_EQ(u16(14), 23);
  EXPECT_EQ(u16(16), 0);
  const int m = 1022 / (23 + 10) - 1;
  EXPECT_EQ(u16(18), m);
  EXPECT_LE(2 + 2 * (m + 1) + (m + 1) * 31, 1024);
  EXPECT_GT(2 + 2 * (m + 2) + (m + 2) * 31, 1024);
  EXPECT_EQ(u16(20), m / 2);
  EXPECT_EQ(h.substr(22, 28), std::string("orcamento+nordem+composicao") + '\0');
  EXPECT_EQ(h[278], 0);
}

class NtxSeek : public ::testing::Test {
 protected:
  void SetUp() override {
    // Row:        1        2        3        4        5        6
    make_proposal(
        dir.file("D.DBF"),
        {
            proposal_row("000002", "0001", "0103").unidade("UN").every_number(1),
            proposal_row("000001", "0002", "0101").unidade("UN").every_number(1),
            proposal_row("000001", "0001", "0103").unidade("UN").every_number(1).deleted(),
            proposal_row("000001", "0003", "0103").unidade("UN").every_number(1),
            proposal_row("000001", "0001", "0101").unidade("UN").every_number(1),
            proposal_row("000003", "0001", "01031").unidade("UN").every_number(1),
        });
    t = Table::open_exclusive(dir.file("D.DBF"), true);
    t->build_index(dir.file("compi"), "composicao+orcamento+nordem");
  }
  TempFolder dir;
  std::unique_ptr<Table> t;
};

TEST_F(NtxSeek, ExactAndSoftSeekOfAKeyPrefix) {
  struct Case {
    const char* key;
    bool soft;
    bool found;
    std::uint32_t row;  // 7: the end
  };
  const Case cases[] = {
      {"0101", false, true, 5},   // first of its code: lowest budget and order
      {"0102", false, false, 7},  // between 0101 and 0103: not found, the end
      {"0102", true, false, 4},   // soft: the first row of 0103 (row 3 is deleted)
      {"0103", false, true, 4},
      {"0103         000002", false, true, 1},  // a whole key
      {"01031", false, true, 6},
      {"0104", true, false, 7},  // beyond every key: the end, soft or not
      {"0104", false, false, 7},
      {"", false, true, 5},  // the empty key: the first row
      {"0101         000001000", false, true, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t->seek(c.key, c.soft), c.found) << c.key;
    EXPECT_EQ(t->found(), c.found) << c.key;
    EXPECT_EQ(t->row_number(), c.row) << c.key;
    EXPECT_EQ(t->eof(), c.row == 7) << c.key;
  }
}

TEST_F(NtxSeek, SkipsInIndexOrderAndPassesDeletedRows) {
  std::vector<std::uint32_t> order;
  for (t->go_top(); !t->eof(); t->skip()) order.push_back(t->row_number());
  EXPECT_EQ(order, (std::vector<std::uint32_t>{5, 2, 4, 1, 6}));
  EXPECT_EQ(t->row_number(), 7u);
  t->skip(-1);
  EXPECT_EQ(t->row_number(), 6u);
  t->go_to(3);  // a deleted row is reached by number; skipping goes on from its key
  EXPECT_TRUE(t->deleted());
  t->skip();
  EXPECT_EQ(t->row_number(), 4u);
  t->skip(-2);
  EXPECT_EQ(t->row_number(), 5u);
  t->skip(-1);
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->row_number(), 5u);
  t->go_bottom();
  EXPECT_EQ(t->row_number(), 6u);
  t->skip(3);
  EXPECT_TRUE(t->eof());
}

TEST_F(NtxSeek, BuildingClosesTheOtherIndexesAndClosingReturnsToRowOrder) {
  t->build_index(dir.file("indice"), "orcamento+nordem+composicao");
  EXPECT_EQ(t->index_count(), 1u);
  EXPECT_EQ(t->order(), 1u);
  EXPECT_EQ(t->index(1)->path(), dir.file("indice.ntx"));
  EXPECT_EQ(t->row_number(), 5u);  // 000001 0001 0101; row 3 (000001 0001 0103) is deleted
  t->skip();
  EXPECT_EQ(t->row_number(), 2u);
  t->close_indexes();
  EXPECT_EQ(t->row_number(), 2u);
  EXPECT_EQ(t->order(), 0u);
  t->skip();
  EXPECT_EQ(t->row_number(), 4u);  // row order again, row 3 hidden
  EXPECT_THROW(t->seek("0101", true), TableError);

  // Opening an index file from disk while none is open: active order, first row current.
  t->open_index(dir.file("compi"));
  EXPECT_EQ(t->row_number(), 5u);
  EXPECT_FALSE(t->seek("0102", true));
  EXPECT_EQ(t->row_number(), 4u);
  // A second one opened beside it stays inactive until chosen.
  t->open_index(dir.file("indice.ntx"));
  EXPECT_EQ(t->order(), 1u);
  EXPECT_EQ(t->row_number(), 4u);
  t->set_order(2);
  t->skip();
  EXPECT_EQ(t->row_number(), 1u);  // after 000001 0003 comes 000002 0001
  EXPECT_THROW(t->set_order(3), TableError);
}

TEST_F(NtxSeek, SeveralBuiltFromOnePassAsOneBuildAfterAnother) {
  // One after the other: compi (above), then indice.
  t->build_index(dir.file("indice"), "orcamento+nordem+composicao");
  const std::string compi = read_file(dir.file("compi.ntx"));
  const std::string indice = read_file(dir.file("indice.ntx"));
  const std::uint32_t row = t->row_number();
  // Both from one pass: into the files held since, and into new ones.
  for (const std::string suffix : {"", "2"}) {
    t->build_indexes({{dir.file("compi" + suffix), "composicao+orcamento+nordem"},
                      {dir.file("indice" + suffix), "orcamento+nordem+composicao"}});
    EXPECT_EQ(read_file(dir.file("compi" + suffix + ".ntx")), compi) << suffix;
    EXPECT_EQ(read_file(dir.file("indice" + suffix + ".ntx")), indice) << suffix;
    EXPECT_EQ(t->index_count(), 1u);
    EXPECT_EQ(t->order(), 1u);
    EXPECT_EQ(t->index(1)->path(), dir.file("indice" + suffix + ".ntx"));
    EXPECT_EQ(t->row_number(), row);
    t->skip();
    EXPECT_EQ(t->row_number(), 2u);
  }
  // A key text that does not fit the table: no file is built.
  EXPECT_THROW(t->build_indexes({{dir.file("x"), "orcamento"}, {dir.file("y"), "nada"}}),
               TableError);
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.ntx")));
}

TEST(NtxIndex, BuildOnAnEmptyOrAllDeletedTableLeavesItAtTheEnd) {
  TempFolder dir;
  make_key_table(dir.file("E.DBF"), 5, {});
  make_key_table(dir.file("X.DBF"), 5, {"a", "b"}, {1, 2});
  for (const char* name : {"E.DBF", "X.DBF"}) {
    auto t = Table::open_exclusive(dir.file(name), true);
    t->build_index(dir.file("i"), "CHAVE");
    EXPECT_TRUE(t->eof()) << name;
    EXPECT_EQ(t->row_number(), t->row_count() + 1) << name;
    EXPECT_FALSE(t->seek("", true));
    EXPECT_TRUE(t->eof());
  }
}

TEST(NtxIndex, FollowsAppendedRowsAndWrittenKeysAndWritesTheFileOnClosing) {
  if (!perl_has_xbase()) GTEST_SKIP() << "Perl XBase (libdbd-xbase-perl) is not installed";
  TempFolder dir;
  make_key_table(dir.file("K.DBF"), 4, {"c", "a", "e"});
  auto t = Table::open_exclusive(dir.file("K.DBF"));
  t->build_index(dir.file("k"), "chave");
  t->append_blank();
  t->write_text("CHAVE", "b");
  t->go_to(3);
  t->write_text("CHAVE", "0");
  t->write_number("VALOR", 5);  // not a key column
  std::vector<Entry> seen = walk(*t);
  const std::vector<Entry> expected{{"0   ", 3}, {"a   ", 2}, {"b   ", 4}, {"c   ", 1}};
  EXPECT_EQ(seen, expected);
  t->close();
  EXPECT_EQ(dump_with_perl(dir, dir.file("k.ntx")), expected);
}

TEST(NtxIndex, FollowsRowsAppendedWholeInOneWrite) {
  TempFolder dir;
  make_key_table(dir.file("K.DBF"), 4, {"c", "a"});
  auto t = Table::open_exclusive(dir.file("K.DBF"));
  t->build_index(dir.file("k"), "chave");
  // Rows as stored: the mark, CHAVE (4), VALOR (6).
  t->append_rows(std::string(" b    12.50") + " *     0.00" + " d     1.00");
  EXPECT_EQ(t->row_number(), 5u);
  EXPECT_EQ(t->text("CHAVE"), "d   ");
  EXPECT_EQ(t->number("VALOR"), 1.0);
  const std::vector<Entry> expected{
      {"*   ", 4}, {"a   ", 2}, {"b   ", 3}, {"c   ", 1}, {"d   ", 5}};
  EXPECT_EQ(walk(*t), expected);
  EXPECT_THROW(t->append_rows(" e  "), std::invalid_argument);  // not a whole row
  t->append_rows("");
  EXPECT_EQ(t->row_count(), 5u);
  t->close();
  const std::string bytes = read_file(dir.file("K.DBF"));
  EXPECT_EQ(bytes.substr(bytes.size() - 12), " d     1.00\x1A");
  t = Table::open_exclusive(dir.file("K.DBF"));
  t->open_index(dir.file("k.ntx"));
  EXPECT_EQ(walk(*t), expected);
}

TEST(NtxIndex, BuildFailsWithACreateErrorWhileAnotherProcessHoldsTheFile) {
  TempFolder dir;
  make_key_table(dir.file("K.DBF"), 4, {"a"});
  const std::string ntx = dir.file("indice.ntx");
  testing_support::write_file(ntx, "old");
  int to_parent[2], to_child[2];
  ASSERT_EQ(::pipe(to_parent), 0);
  ASSERT_EQ(::pipe(to_child), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int fd = ::open(ntx.c_str(), O_RDWR);
    char c = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
    (void)!::write(to_parent[1], &c, 1);
    (void)!::read(to_child[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  auto t = Table::open_exclusive(dir.file("K.DBF"));
  EXPECT_THROW(t->build_index(dir.file("indice"), "chave"), CreateError);
  EXPECT_EQ(read_file(ntx), "old");
  EXPECT_THROW(t->open_index(ntx), TableError);
  (void)!::write(to_child[1], "x", 1);
  ::waitpid(pid, nullptr, 0);
  t->build_index(dir.file("indice"), "chave");
  EXPECT_EQ(t->row_number(), 1u);
}

// Whether a process other than the holder could lock the file under the name now.
bool lockable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return ok;
}

ino_t inode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(NtxIndex, AFileHeldByThisCopyIsNeverReplacedByAnotherAndStaysHeldAcrossBuilds) {
  TempFolder dir;
  make_key_table(dir.file("K.DBF"), 4, {"b", "a"});
  make_key_table(dir.file("L.DBF"), 4, {"z"});
  const std::string ntx = dir.file("indice.ntx");
  testing_support::write_file(ntx, "old");
  auto t = Table::open_exclusive(dir.file("K.DBF"));
  t->build_index(dir.file("indice"), "chave");
  EXPECT_FALSE(lockable(ntx)) << "the new file is held from the moment it has the name";
  const ino_t built = inode_of(ntx);

  // Another copy (here: another table, through a file of its own) is refused and replaces
  // nothing; the held file stays held across a build again, a close and a reopening.
  auto other = Table::open_exclusive(dir.file("L.DBF"));
  EXPECT_THROW(other->build_index(dir.file("indice"), "chave"), CreateError);
  EXPECT_EQ(inode_of(ntx), built);
  t->build_index(dir.file("indice"), "chave");
  EXPECT_FALSE(lockable(ntx));
  t->close_indexes();
  EXPECT_FALSE(lockable(ntx));
  EXPECT_THROW(other->build_index(dir.file("indice"), "chave"), CreateError);
  t->open_index(ntx);
  EXPECT_EQ(walk(*t), expected_order(4, {"b", "a"}));
  EXPECT_EQ(testing_support::files_in(dir),
            (std::set<std::string>{"K.DBF", "L.DBF", "indice.ntx"}));

  t->close();
  EXPECT_TRUE(lockable(ntx));
  other->build_index(dir.file("indice"), "chave");
  EXPECT_EQ(walk(*other), expected_order(4, {"z"}));
}

// The descriptors of this process that lead to a file removed from the folder.
std::vector<std::string> removed_files_held(const TempFolder& dir) {
  std::vector<std::string> held;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (!ec && target.rfind(dir.path().string(), 0) == 0 &&
        target.find(" (deleted)") != std::string::npos)
      held.push_back(target);
  }
  return held;
}

// The file that a build replaces is let go on a thread of its own, which is done by the
// time the index is closed (with its table): no descriptor of a replaced file outlives it.
TEST(NtxIndex, AReplacedFileIsLetGoByTheTimeTheIndexCloses) {
  TempFolder dir;
  make_key_table(dir.file("K.DBF"), 4, {"b", "a"});
  testing_support::write_file(dir.file("indice.ntx"), "old");
  auto t = Table::open_exclusive(dir.file("K.DBF"));
  t->build_index(dir.file("indice"), "chave");  // replaces the file found there
  t->build_index(dir.file("indice"), "chave");  // and then its own file
  t->close();
  EXPECT_EQ(removed_files_held(dir), std::vector<std::string>{});
}

TEST(NtxIndex, ABuildThatCannotBeWrittenWholeLeavesTheOlderFileOrNone) {
  TempFolder dir;
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back(std::to_string(i));
  make_key_table(dir.file("K.DBF"), 8, keys);
  auto t = Table::open_exclusive(dir.file("K.DBF"));
  for (const bool older : {true, false}) {
    const std::string ntx = dir.file("indice.ntx");
    std::filesystem::remove(ntx);
    if (older) testing_support::write_file(ntx, "older index");
    {
      // The index is some 60 KB: its writes fail past the first 8 KB, as on a full disk.
      const testing_support::FileSizeLimit full(8192);
      EXPECT_THROW(t->build_index(dir.file("indice"), "chave"), CreateError);
    }
    if (older)
      EXPECT_EQ(read_file(ntx), "older index");
    else
      EXPECT_FALSE(std::filesystem::exists(ntx));
    const std::set<std::string> left =
        older ? std::set<std::string>{"K.DBF", "indice.ntx"} : std::set<std::string>{"K.DBF"};
    EXPECT_EQ(testing_support::files_in(dir), left) << "no temporary file is left";
    EXPECT_TRUE(!older || lockable(ntx)) << "the older file is let go";
  }
  t->build_index(dir.file("indice"), "chave");
  EXPECT_EQ(walk(*t).size(), 3000u);
}

TEST(NtxIndex, RefusesAnIndexThatDoesNotBelongToTheTable) {
  TempFolder dir;
  make_key_table(dir.file("K.DBF"), 4, {"a", "b", "c"});
  make_key_table(dir.file("L.DBF"), 6, {"a"});
  auto k = Table::open_exclusive(dir.file("K.DBF"));
  k->build_index(dir.file("k"), "chave");
  k->close();
  auto l = Table::open_exclusive(dir.file("L.DBF"));
  EXPECT_THROW(l->open_index(dir.file("k")), TableError);  // key size differs
  make_key_table(dir.file("M.DBF"), 4, {"a"});
  auto m = Table::open_exclusive(dir.file("M.DBF"));
  EXPECT_THROW(m->open_index(dir.file("k")), TableError);  // rows beyond the table
  EXPECT_THROW(m->open_index(dir.file("nada")), TableError);
  EXPECT_THROW(m->build_index(dir.file("x"), "chave+nada"), TableError);
  EXPECT_THROW(m->build_index(dir.file("x"), "chave+"), TableError);
}

}  // namespace
}  // namespace platform
