// The real program in tmux, ended by a signal: a hang-up at the composition prompt closes
// the table as a normal exit does (an independent reader finds today's date in its header),
// and a terminate that lands in the middle of a write of a large composition, or of the
// rates, leaves every row written (never some rows old and some new).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/entry/entry_fixture.h"
#include "tests/support/tmux_session.h"

namespace entry_testing {
namespace {

using testing_support::has;
using testing_support::quoted;
using testing_support::TmuxSession;

// The header's date against today, then VALOR and BDIN of every row, as an independent
// reader sees the table.
const char* kReader = R"(
import sys, datetime
from dbfread import DBF
t = DBF(sys.argv[1], load=True)
print('today' if t.date == datetime.date.today() else 'date %s' % t.date)
print(len(t.records))
for r in t.records:
    print('%.2f %.2f' % (r['VALOR'], r['BDIN']))
)";

std::vector<std::string> read_back(const testing_support::TempFolder& folder,
                                   const std::string& table) {
  int status = -1;
  const std::string out = testing_support::run_script(folder, testing_support::system_python(),
                                                      "reader.py", kReader, quoted(table), &status);
  EXPECT_EQ(status, 0) << out;
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A proposal of `rows` rows of one composition at price 1,00 and rate 25,00, its header
// dated long ago, in a folder with a start script that records the program's process id.
struct SignalRun {
  explicit SignalRun(int rows, const std::string& environment = "") {
    std::vector<ProposalRow> items;
    for (int i = 0; i < rows; ++i)
      items.push_back(item("001", std::to_string(1000 + i), "0101").valor(1.00).rate(25));
    make.make_table(items);
    std::string bytes = testing_support::read_file(make.path());
    bytes[1] = 101;  // 2001-01-01
    bytes[2] = 1;
    bytes[3] = 1;
    testing_support::write_file(make.path(), bytes);
    make.folder.write("start.sh", "echo $$ > prog.pid\nexec env LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                                      environment + " " + quoted(TARNEVIO_BINARY) + "\n");
    tmux = std::make_unique<TmuxSession>(make.folder.file("tmux.sock"), make.folder.path().string(),
                                         "sh ./start.sh; echo PROGRAMA-SAIU-$?; exec sleep 600",
                                         make.folder.file("prog.pid"));
  }
  // To the composition prompt with the rate typed.
  void to_composition(const std::string& rate) {
    ASSERT_TRUE(tmux->wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
    tmux->keys("E");
    ASSERT_TRUE(tmux->wait_for_text("PROPOSTA :", pane)) << pane;
    tmux->keys(kNumber);
    ASSERT_TRUE(tmux->wait_for_text("Equivalente ao BDI 25.00% : ", pane)) << pane;
    tmux->keys(rate + " Enter");
  }
  void signal(int number) {
    const std::string pid = testing_support::read_file(make.folder.file("prog.pid"));
    ASSERT_FALSE(pid.empty());
    ::kill(std::stoi(pid), number);
  }
  EntryScenario make;
  std::unique_ptr<TmuxSession> tmux;
  std::string pane;
};

bool e2e_tools() {
  return testing_support::tmux_installed() && testing_support::python_has("dbfread");
}

TEST(EntrySignals, HangUpAtTheCompositionPromptClosesTheTableAsANormalExit) {
  if (!e2e_tools()) GTEST_SKIP() << "tmux or python3-dbfread is not installed";
  SignalRun run(3);
  run.to_composition("20");
  ASSERT_TRUE(run.tmux->wait_for_text("Composicao.: ", run.pane)) << run.pane;
  run.signal(SIGHUP);
  ASSERT_TRUE(run.tmux->wait_for_text("PROGRAMA-SAIU-", run.pane)) << run.pane;
  EXPECT_TRUE(has(run.pane, "PROGRAMA-SAIU-129")) << run.pane;  // ended by the hang-up
  EXPECT_FALSE(has(run.pane, "Composicao.: ")) << run.pane;     // the console given back
  const std::vector<std::string> rows = read_back(run.make.folder, run.make.path());
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "today");
  EXPECT_EQ(rows[1], "3");
  for (size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i], "1.00 20.00");
}

struct MidWriteCase {
  const char* name;
  const char* marker;  // the text of the first row written
  bool price;          // the price write, else the rate write-back
};
void PrintTo(const MidWriteCase& c, std::ostream* os) { *os << c.name; }

class EntrySignalsMidWrite : public ::testing::TestWithParam<MidWriteCase> {};

TEST_P(EntrySignalsMidWrite, TerminateDuringTheWriteLeavesEveryRowWritten) {
  if (!e2e_tools()) GTEST_SKIP() << "tmux or python3-dbfread is not installed";
  const MidWriteCase& c = GetParam();
  SignalRun run(300, std::string("ASAN_OPTIONS=verify_asan_link_order=0 TARNEVIO_SLOW_WRITE_MS=1 "
                                 "TARNEVIO_SIGNAL_ON_WRITE=") +
                         quoted(c.marker) + " LD_PRELOAD=" + quoted(TARNEVIO_SIGNAL_ON_WRITE));
  run.to_composition(c.price ? "25" : "17,5");
  if (c.price) {
    ASSERT_TRUE(run.tmux->wait_for_text("Composicao.: ", run.pane)) << run.pane;
    run.tmux->keys("Enter");
    ASSERT_TRUE(run.tmux->wait_for_text("INCLUSAO DE VALORES", run.pane)) << run.pane;
    run.tmux->keys("Enter");
    ASSERT_TRUE(run.tmux->wait_for_text("Preco....: ", run.pane)) << run.pane;
    run.tmux->keys("4321 Enter");
    ASSERT_TRUE(run.tmux->wait_for_text("DADOS OK(S/N)? ", run.pane)) << run.pane;
    run.tmux->keys("S");
  }
  ASSERT_TRUE(run.tmux->wait_for_text("PROGRAMA-SAIU-", run.pane)) << run.pane;
  EXPECT_TRUE(has(run.pane, "PROGRAMA-SAIU-143")) << run.pane;  // ended by the signal
  const std::vector<std::string> rows = read_back(run.make.folder, run.make.path());
  ASSERT_EQ(rows.size(), 302u);
  EXPECT_EQ(rows[0], "today");
  const std::string every = c.price ? "4321.00 25.00" : "1.00 17.50";
  int written = 0;
  for (size_t i = 2; i < rows.size(); ++i) written += rows[i] == every;
  EXPECT_EQ(written, 300);
}

INSTANTIATE_TEST_SUITE_P(Cases, EntrySignalsMidWrite,
                         ::testing::Values(MidWriteCase{"Price", "4321.00", true},
                                           MidWriteCase{"Rates", " 17.50", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace entry_testing
