/*
 * Tests ABRE, BLOQUEIA and the proposal file-name checks against a headless terminal and temporary
 * tables. The fixture writes a two-row proposal whose first row is deleted, and it hides deleted
 * rows. `hold_until_f1` opens the file exclusively and binds F1 to release it. A queued F1 is then
 * read inside ABRE's "file in use" question, so the lock goes away at a chosen point in the key
 * sequence. The later tests drive BLOQUEIA's timed retries and the checks `refused_file_name` and
 * `table_file_exists` make on names.
 */
#include "tables/proposal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/cp437.h"
#include "platform/console/headless_terminal.h"
#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"
#include "tables/proposal_name.h"
#include "tests/support/table_fixture.h"

namespace tables {
namespace {

using platform::HeadlessTerminal;
using platform::Runtime;
using platform::Table;
using testing_support::make_proposal;
using testing_support::proposal_row;
using testing_support::TempFolder;
namespace key = platform::key;

// The question is 35 characters and fills columns 11 to 45 of row 23. Column 46 stays blank and
// the answer shows at column 47.
const std::string kQuestion = "Arquivo sendo usado. Repete (S/N)? ";

class TablesAbre : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file("DA00126.DBF");
    // Row 1 (NORDEM 0002) is deleted and row 2 (NORDEM 0001) is live. With deleted rows hidden, an
    // open lands on row 2.
    make_proposal(
        path,
        {proposal_row("000001", "0002", "01.001")
             .unidade("UN")
             .quantidade(1)
             .valor(1)
             .rate(25)
             .deleted(),
         proposal_row("000001", "0001", "01.002").unidade("UN").quantidade(1).valor(1).rate(25)});
    rt.tables.set_hide_deleted(true);
  }
  // Another open of the file holds its lock, as another copy of the program would; F1
  // (run by the answer's read) lets it go.
  void hold_until_f1() {
    holder = Table::open_exclusive(path);
    ASSERT_TRUE(holder);
    rt.keys.bind(key::kF1, [this] { holder.reset(); });
  }
  // Reads `len` characters of screen row 23, starting at column `from`.
  std::string row23(int from, int len) const { return rt.screen.text(23, from, len); }

  TempFolder dir;
  std::string path;
  HeadlessTerminal term;
  // Members are built in declaration order, so `term` exists before `rt` is built on it.
  Runtime rt{term};
  // Declared last, so it is destroyed first and releases any lock it still holds before the folder
  // goes.
  std::unique_ptr<Table> holder;
};

TEST_F(TablesAbre, OpensAtTheFirstTryWithoutDrawing) {
  const auto before = rt.screen.save_all();
  EXPECT_TRUE(ABRE(rt, path));
  ASSERT_NE(rt.tables.current(), nullptr);
  EXPECT_EQ(rt.tables.current()->row_number(), 2u);  // row 1 is deleted and hidden
  // ABRE opened the file at the first try, so no cell of the screen changed and nothing was
  // presented.
  EXPECT_EQ(rt.screen.save_all().cells, before.cells);
  EXPECT_EQ(term.presents(), 0);
}

TEST_F(TablesAbre, ReopensTheTableOpenInTheAreaWithNoIndex) {
  ASSERT_TRUE(ABRE(rt, path));
  rt.tables.current()->build_index(dir.file("indice"), "orcamento+nordem+composicao");
  // The index is built and the table moved to the deleted row 1. The reopen must drop both,
  // leaving no index and the first visible row.
  rt.tables.current()->go_to(1);
  ASSERT_TRUE(ABRE(rt, path));
  EXPECT_EQ(rt.tables.current()->index_count(), 0u);
  EXPECT_EQ(rt.tables.current()->row_number(), 2u);
}

TEST_F(TablesAbre, AsksOnRow23WhileAnotherProcessHoldsTheFile) {
  hold_until_f1();
  // No key is queued, so reading the answer throws. This leaves ABRE in the middle of asking, with
  // the in-use state still set.
  EXPECT_THROW(ABRE(rt, path), platform::NoMoreKeys);  // stops at the answer
  EXPECT_EQ(row23(11, 35), kQuestion);
  EXPECT_EQ(row23(45, 3), "  S");  // column 46 blank, the answer "S" at 47
  EXPECT_TRUE(rt.tables.in_use());
}

TEST_F(TablesAbre, AnswersThatTryAgain) {
  struct Case {
    const char* what;
    std::vector<int> keys;
  };
  // In each case F1 releases the lock while the answer is read. The last case answers "S" while
  // the file is still held, so the question comes again before F1 and Enter.
  const Case cases[] = {
      {"Enter", {key::kF1, key::kEnter}},
      {"Esc", {key::kF1, key::kEsc}},
      {"s", {key::kF1, 's'}},
      {"S, still held, then Enter", {'S', key::kF1, key::kEnter}},
  };
  for (const Case& c : cases) {
    hold_until_f1();
    // Fills row 23 with 'x' so the test can see that only columns 10 to 59 are blanked afterward.
    rt.screen.put(23, 0, std::string(80, 'x'));
    for (int k : c.keys) term.push(k);
    EXPECT_TRUE(ABRE(rt, path)) << c.what;
    // No key is left over: the keys after the release were exactly those needed to retry.
    EXPECT_EQ(term.pending(), 0u) << c.what;
    EXPECT_EQ(row23(10, 50), std::string(50, ' ')) << c.what;
    EXPECT_EQ(row23(0, 10), std::string(10, 'x')) << c.what;  // the question's area only
    EXPECT_EQ(row23(79, 1), "x") << c.what;
    EXPECT_NE(rt.tables.current(), nullptr) << c.what;
    EXPECT_FALSE(rt.tables.in_use()) << c.what;
    // Closes the table so the next case can take the file exclusively again.
    rt.tables.close_all();
  }
}

TEST_F(TablesAbre, SecondCopyGetsTheQuestionAndOpensAfterTheFirstLetsGo) {
  int to_child[2], to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  // The child opens the file exclusively, reports 'y' or 'n' and waits for a byte from the parent.
  // It exits after that byte, and the exit lets the lock go.
  const pid_t pid = ::fork();  // nothing is open here yet, so the child inherits no lock
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto first = Table::open_exclusive(path);
    char c = first ? 'y' : 'n';
    (void)!::write(to_parent[1], &c, 1);
    (void)!::read(to_child[0], &c, 1);
    ::_exit(0);  // lets go
  }
  char c = 0;
  // Blocks until the child holds the lock.
  ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  std::string question;
  rt.keys.bind(key::kF1, [&] {
    // Captures 37 columns from 11: the 35-character question, the blank column 46 and the answer
    // at 47. The F1 handler then signals the child and waits for its exit, so the lock is gone
    // before ABRE retries.
    question = row23(11, 37);
    (void)!::write(to_child[1], "x", 1);
    ::waitpid(pid, nullptr, 0);
  });
  // Read while the child still holds the file, so ABRE asks again. The captured row shows the "S"
  // answer displayed at column 47.
  term.push('s');  // still held: asked again
  term.push(key::kF1);
  term.push(key::kEnter);
  EXPECT_TRUE(ABRE(rt, path));
  EXPECT_EQ(question, kQuestion + " S");  // column 46 blank, the answer at 47
  EXPECT_EQ(row23(10, 50), std::string(50, ' '));
  ASSERT_NE(rt.tables.current(), nullptr);
  EXPECT_EQ(rt.tables.current()->row_number(), 2u);
}

TEST_F(TablesAbre, AnyOtherAnswerGivesUpWithTheAreaEmpty) {
  const std::string other = dir.file("DC00126.DBF");
  make_proposal(other, {});
  // Any answer outside Enter, Esc and S/s gives up. The cases include 'n', 'N', an unrelated
  // letter and a blank.
  for (int answer : {'n', 'N', 'x', ' '}) {
    ASSERT_TRUE(ABRE(rt, other));  // a table open in the area before the call
    hold_until_f1();
    term.push(answer);
    EXPECT_FALSE(ABRE(rt, path)) << answer;
    EXPECT_EQ(rt.tables.current(), nullptr) << answer;
    EXPECT_TRUE(rt.tables.in_use());
    EXPECT_EQ(row23(10, 50), std::string(50, ' '));
    // This exclusive open succeeds only if ABRE closed the table that was open in the area before
    // giving up.
    EXPECT_TRUE(Table::open_exclusive(other)) << "the table open before was closed";
    holder.reset();
  }
}

// Here the file cannot be read as a table. In the error dialog, 'r' retries and fails again, and
// 'p' goes on without the table. The second call answers 'e', which throws QuitProgram. A missing
// file reaches the same dialog.
TEST_F(TablesAbre, ABrokenFileGoesToTheErrorDialog) {
  testing_support::write_file(dir.file("DB00126.DBF"), "not a table at all, not at all");
  term.push('r');  // Retry: still broken
  term.push('p');  // Default: go on without the table
  EXPECT_FALSE(ABRE(rt, dir.file("DB00126.DBF")));
  EXPECT_EQ(rt.tables.current(), nullptr);
  EXPECT_FALSE(rt.tables.in_use());
  EXPECT_EQ(term.pending(), 0u);

  term.push('e');
  EXPECT_THROW(ABRE(rt, dir.file("DB00126.DBF")), platform::QuitProgram);
  term.push('p');
  EXPECT_FALSE(ABRE(rt, dir.file("NADA.DBF")));  // missing: the dialog too
}

// With an exclusive table, BLOQUEIA succeeds at once without a timed wait and leaves the queued
// 'a' unread. A limit of 0 or below fails without waiting.
TEST(TablesBloqueia, ExclusiveTableIsLockedAtOnceAndNoTimeIsTryNothing) {
  TempFolder dir;
  make_proposal(dir.file("D.DBF"), {proposal_row("1", "1", "1").unidade("UN").every_number(1)});
  HeadlessTerminal term;
  Runtime rt(term);
  term.push('a');
  ASSERT_TRUE(rt.tables.open(dir.file("D.DBF")));
  EXPECT_TRUE(BLOQUEIA(rt, 5));
  EXPECT_EQ(term.timed_waits(), 0);
  EXPECT_EQ(term.pending(), 1u);
  EXPECT_FALSE(BLOQUEIA(rt, 0));
  EXPECT_FALSE(BLOQUEIA(rt, -1));
  EXPECT_EQ(term.timed_waits(), 0);
}

TEST(TablesBloqueia, TriesOncePerStartedHalfSecondAndLosesTheKeys) {
  HeadlessTerminal term;
  Runtime rt(term);  // no table open: no lock is granted
  bool help = false;
  rt.keys.bind(key::kF1, [&] { help = true; });
  term.push('a');
  term.push(key::kF1);
  EXPECT_FALSE(BLOQUEIA(rt, 1.2));
  EXPECT_EQ(term.timed_waits(), 3);
  EXPECT_EQ(term.pending(), 0u);
  EXPECT_FALSE(help);
  EXPECT_DOUBLE_EQ(term.waited_seconds(), 0.5);  // two waits ended by keys, one ran out
}

// The name is "D", then the number, then ".DBF", with blanks kept. `refused_file_name` gives an
// empty string for an accepted name and a reason of at most 60 characters otherwise. A dot and the
// CP437 Ç pass; '/', '\\', NUL, ESC and DEL are refused.
TEST(TablesProposalName, NameFromTheNumberAndTheSafeForm) {
  EXPECT_EQ(proposal_file_name("A00126"), "DA00126.DBF");
  EXPECT_EQ(proposal_file_name("A12   "), "DA12   .DBF");
  EXPECT_EQ(proposal_file_name(".00126"), "D.00126.DBF");
  struct Case {
    std::string number;
    bool refused;
  };
  const Case cases[] = {{"A00126", false},
                        {"A12   ", false},
                        {".00126", false},
                        {platform::cp437("Ç00126"), false},
                        {"/00126", true},
                        {"\\00126", true},
                        {std::string("\0"
                                     "00126",
                                     6),
                         true},
                        {"\x1B"
                         "00126",
                         true},
                        {"\x7F"
                         "00126",
                         true}};
  for (const Case& c : cases) {
    const std::string why = refused_file_name(proposal_file_name(c.number));
    EXPECT_EQ(!why.empty(), c.refused) << c.number;
    EXPECT_LE(why.size(), 60u);
  }
}

TEST(TablesProposalName, RefusedNamesAreAnsweredAndCountAsMissing) {
  TempFolder dir;
  // The relative file names below rely on this scope.
  testing_support::InDirectory here(dir.path());
  make_proposal("DA00126.DBF", {});
  std::filesystem::create_directory("D");
  make_proposal("D/00126.DBF", {});  // what "/00126" would reach
  HeadlessTerminal term;
  Runtime rt(term);
  EXPECT_TRUE(table_file_exists(rt, proposal_file_name("A00126")));
  // A missing table answers false without writing anything on row 23.
  EXPECT_FALSE(table_file_exists(rt, proposal_file_name("B00126")));
  EXPECT_EQ(rt.screen.row_text(23), std::string(80, ' '));
  EXPECT_FALSE(table_file_exists(rt, proposal_file_name("/00126")));
  std::string message =
      platform::cp437("Proposta inválida: \"/\" nao pode estar no nome do arquivo");
  // Pads the reason with blanks to the 60 columns it occupies on row 23 from column 10.
  message.resize(60, ' ');
  EXPECT_EQ(rt.screen.text(23, 10, 60), message);
}

}  // namespace
}  // namespace tables
