// The files that the listings and the index builds make in the proposal's folder are the
// program's own: a symbolic link, a second name of another file or a FIFO planted under one of
// their names is replaced by a file of the program's own and what it led to is left alone; a
// folder there goes to the error dialog, left as it was. And a proposal cut short by another
// program while a listing reads it goes to the error dialog, after which the report menu
// comes back with nothing presented as the listing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/base/own_file.h"
#include "platform/console/keyboard.h"
#include "reports/document_listing.h"
#include "reports/printed_listing.h"
#include "reports/report_menu.h"
#include "reports/spreadsheet_listing.h"
#include "tables/indexes.h"
#include "tests/support/own_files.h"
#include "tests/support/proposal_fixture.h"
#include "tests/support/table_fixture.h"

namespace reports {
namespace {

using testing_support::files_in;
using testing_support::kNumber;
using testing_support::kTableName;
using testing_support::ProposalRow;
using testing_support::read_file;
using testing_support::TempFolder;

// n items of one budget; `reversed` puts them in the file in the reverse of "indice" order.
std::vector<ProposalRow> items(int n, bool reversed = false) {
  std::vector<ProposalRow> rows;
  for (int i = 1; i <= n; ++i) {
    const int k = reversed ? n + 1 - i : i;
    char nordem[12];  // room for any int, so the compiler sees no truncation
    std::snprintf(nordem, sizeof nordem, "%04d", k);
    rows.push_back(testing_support::proposal_row("001", nordem, std::string("01.001.") + nordem)
                       .unidade("m2")
                       .quantidade(1)
                       .valor(10)
                       .rate(25)
                       .percentual(4.27));
  }
  return rows;
}

struct OwnNameCase {
  const char* name;  // the file the program makes in the folder
  std::function<void(testing_support::ProposalScenario&)> run;
};

void run_printed(testing_support::ProposalScenario& s) { s.run_routine(RELAT1, std::string(kNumber) + "S"); }
void run_document(testing_support::ProposalScenario& s) { s.run_routine(RELDOC, std::string(kNumber) + "S"); }
void run_spreadsheet(testing_support::ProposalScenario& s) {
  s.run_routine(RELATXLS, std::string(kNumber) + "S ");  // the last key takes the closing note away
}
void run_compi(testing_support::ProposalScenario& s) {
  ASSERT_TRUE(s.rt.tables.open(kTableName));
  EXPECT_TRUE(tables::build_index(s.rt, tables::kCompi));
  s.rt.tables.close_all();
}

TEST(ListingFiles, ALinkUnderANameTheProgramMakesIsReplacedAndWhatItPointsAtIsLeftAlone) {
  const std::vector<OwnNameCase> cases{
      {"anexod.doc", run_document},  {"XA12345.DBF", run_spreadsheet}, {"compi.ntx", run_compi},
      {"indice.ntx", run_printed},   {"LPT1", run_printed},
  };
  for (const OwnNameCase& c : cases) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dangling ? ", dangling link" : ", link to a file"));
      TempFolder outside;
      outside.write("victim", "the user's own file");
      testing_support::ProposalScenario s;
      s.rt.settings.opener = "true";
      s.make_table(items(3));
      const std::string target = outside.file(dangling ? "nowhere" : "victim");
      std::filesystem::create_symlink(target, s.folder.file(c.name));

      c.run(s);

      EXPECT_EQ(read_file(outside.file("victim")), "the user's own file");
      EXPECT_EQ(files_in(outside), std::set<std::string>{"victim"}) << "nothing made outside";
      EXPECT_FALSE(platform::is_symlink(s.folder.file(c.name)));
      for (const std::string& name : files_in(s.folder)) {
        EXPECT_FALSE(platform::is_symlink(s.folder.file(name))) << name;
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      }
    }
  }
  // The listings wrote their files of their own in the folder.
  testing_support::ProposalScenario s;
  s.rt.settings.opener = "true";
  s.make_table(items(3));
  std::filesystem::create_symlink("/dev/null", s.folder.file("anexod.doc"));
  run_document(s);
  EXPECT_NE(read_file(s.folder.file("anexod.doc")).find("TOTAL GERAL c/BDI"), std::string::npos);
}

// What another program may plant under a name the program makes, besides a symbolic link.
enum class Planted { kHardLink, kFifo, kFolder };

// A name the program makes, the routine that makes it, the keys the routine takes and the
// file that then holds what it made.
struct PlantedNameCase {
  const char* name;
  void (*routine)(platform::Runtime&);
  std::string keys;
  const char* made;
};

// Puts it under `name` (a folder with a file "inside"); false when it cannot be made.
bool plant(Planted planted, const std::string& name, const std::string& victim) {
  switch (planted) {
    case Planted::kHardLink:
      return ::link(victim.c_str(), name.c_str()) == 0;
    case Planted::kFifo:
      return ::mkfifo(name.c_str(), 0600) == 0;
    case Planted::kFolder:
      if (!std::filesystem::create_directory(name)) return false;
      testing_support::write_file(name + "/inside", "kept");
      return true;
  }
  return false;
}

void build_compi(platform::Runtime& rt) {
  ASSERT_TRUE(rt.tables.open(kTableName));
  tables::build_index(rt, tables::kCompi);
  rt.tables.close_all();
}

// One row of the error dialog's message, without the blanks that end it.
std::string message_row(const platform::Screen& screen, int row) {
  std::string text = screen.text(row, 13, 54);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// How a run went: the messages of the error dialogs shown (their rows joined by a blank),
// and whether the routine took every key it was given.
struct AnsweredRun {
  std::vector<std::string> dialogs;
  bool keys_taken = false;
};

// Runs the routine, giving it the keys one at a wait, "Prosseguir" at every error dialog, and
// Esc at every wait once the keys are taken.
AnsweredRun run_answering_dialogs(testing_support::ProposalScenario& s, const PlantedNameCase& c) {
  AnsweredRun run;
  std::size_t next = 0;
  s.term.at_wait = [&](const platform::Screen& screen) {
    if (s.term.pending() > 0) return;
    if (screen.text(14, 10, 60).find("Encerrar") != std::string::npos) {
      run.dialogs.push_back(message_row(screen, 10) + " " + message_row(screen, 11) + " " +
                            message_row(screen, 12));
      // A dialog that cannot go on gets no key: the run ends there.
      if (screen.text(14, 10, 60).find("Prosseguir") != std::string::npos) s.term.push('p');
      return;
    }
    s.term.push(next < c.keys.size() ? static_cast<unsigned char>(c.keys[next++])
                                     : platform::key::kEsc);
  };
  c.routine(s.rt);
  s.term.at_wait = nullptr;
  run.keys_taken = next == c.keys.size();
  return run;
}

TEST(ListingFiles, ASecondNameAFifoOrAFolderUnderANameTheProgramMakesIsNeverWrittenThrough) {
  const std::vector<PlantedNameCase> cases{
      {"anexod.doc", RELDOC, std::string(kNumber) + "S", "anexod.doc"},
      {"XA12345.DBF", RELATXLS, std::string(kNumber) + "S ", "XA12345.xls"},
      {"compi.ntx", build_compi, "", "compi.ntx"},
      {"indice.ntx", RELAT1, std::string(kNumber) + "S", "indice.ntx"},
      {"LPT1", RELAT1, std::string(kNumber) + "S", "LPT1"},
  };
  for (const PlantedNameCase& c : cases) {
    for (const Planted planted : {Planted::kHardLink, Planted::kFifo, Planted::kFolder}) {
      SCOPED_TRACE(std::string(c.name) + (planted == Planted::kHardLink ? ", second name"
                                          : planted == Planted::kFifo   ? ", FIFO"
                                                                        : ", folder"));
      TempFolder outside;
      outside.write("victim", "the user's own file");
      testing_support::ProposalScenario s;
      s.rt.settings.opener = "true";
      s.make_table(items(3));
      const std::string name = s.folder.file(c.name);
      ASSERT_TRUE(plant(planted, name, outside.file("victim")));

      // A FIFO is never opened for writing: the run would wait there for a reader.
      const AnsweredRun run = run_answering_dialogs(s, c);

      EXPECT_EQ(read_file(outside.file("victim")), "the user's own file");
      EXPECT_EQ(files_in(outside), std::set<std::string>{"victim"}) << "nothing made outside";
      struct stat victim {};
      ASSERT_EQ(::stat(outside.file("victim").c_str(), &victim), 0);
      EXPECT_EQ(victim.st_nlink, 1u) << "the second name was replaced";
      struct stat st {};
      if (planted == Planted::kFolder) {
        // A folder cannot be replaced: the dialog says why, and the folder stays as it was.
        ASSERT_FALSE(run.dialogs.empty());
        const std::string& message = run.dialogs.front();
        EXPECT_NE(message.find(c.name), std::string::npos) << message;
        EXPECT_NE(message.find(platform::cp437("é uma pasta")), std::string::npos) << message;
        EXPECT_EQ(read_file(name + "/inside"), "kept");
        EXPECT_FALSE(std::filesystem::exists(s.folder.file("XA12345.xls")));
      } else {
        EXPECT_EQ(run.dialogs, std::vector<std::string>{}) << "the file of its own was written";
        EXPECT_TRUE(run.keys_taken);
        // The export table has become the ".xls" listing; every other name is a file of
        // the program's own, holding what the routine made.
        if (::lstat(name.c_str(), &st) == 0) {
          EXPECT_TRUE(platform::is_own_kind(st));
        }
        EXPECT_GT(read_file(s.folder.file(c.made)).size(), 100u) << c.made;
      }
      for (const std::string& left : files_in(s.folder)) {
        ASSERT_EQ(::lstat(s.folder.file(left).c_str(), &st), 0);
        EXPECT_FALSE(S_ISFIFO(st.st_mode)) << left;
        EXPECT_EQ(left.find(".tmp"), std::string::npos) << left;
      }
    }
  }
}

// The listing, the keys that choose it in the report menu and the question it confirms.
struct CutShortCase {
  const char* what;
  std::vector<int> keys;
  const char* question;
};

TEST(ListingFiles, AProposalCutShortDuringAListingGoesToTheDialogAndTheMenuComesBack) {
  namespace key = platform::key;
  const std::vector<CutShortCase> cases{
      {"printed", {'a'}, "Prepare a impressora"},
      {"spreadsheet", {key::kDown, key::kEnter}, "Cria arquivo para o EXCEL?"},
      {"document", {key::kDown, key::kDown, key::kEnter}, "Prepare a impressora"},
  };
  for (const CutShortCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ProposalScenario s;
    testing_support::start_up_menus(s.rt);
    s.rt.settings.opener = testing_support::write_opener_recorder(s.folder, "opener.sh", "opened");
    // A print command that would keep the job it is given.
    s.folder.write("job.sh", "#!/bin/sh\ncat > \"$(dirname \"$0\")/job\"\n");
    ::chmod(s.folder.file("job.sh").c_str(), 0755);
    s.rt.settings.printer = "|" + s.folder.file("job.sh");
    s.folder.write("anexod.doc", "older document");
    // The first item in "indice" order is the last in the file, far past the rows read
    // ahead on opening, so that the rest are read as the listing goes on, after another
    // program has cut the table to its header.
    s.make_table(items(1000, true));
    bool cut = false;
    s.term.at_wait = [&](const platform::Screen& screen) {
      if (!cut && screen.row_text(20).find(c.question) != std::string::npos) {
        ASSERT_EQ(::truncate(s.folder.file(kTableName).c_str(), 32 + 32 * 10 + 2), 0);
        cut = true;
      }
    };
    for (int k : c.keys) s.term.push(k);
    s.term.type(kNumber);
    s.term.type("S");
    s.term.type("p");  // "Prosseguir" in the error dialog
    s.term.push(key::kEsc);
    RELATME(s.rt);

    EXPECT_TRUE(cut);
    EXPECT_EQ(s.term.pending(), 0u);
    EXPECT_NE(testing_support::last_dialog_message(s.term.shown).find("ler a tabela"),
              std::string::npos)
        << testing_support::last_dialog_message(s.term.shown);
    // Back at the report menu, before the Esc that leaves it.
    EXPECT_EQ(s.shown(-1).text(12, 14, 11), "ANEXO D DOC");
    EXPECT_EQ(s.shown(-1).text(2, 41, 7), "RELATME");
    // Nothing is presented as the listing.
    EXPECT_FALSE(std::filesystem::exists(s.folder.file("job"))) << "no print job";
    EXPECT_EQ(read_file(s.folder.file("opened")), "") << "nothing opened";
    EXPECT_FALSE(std::filesystem::exists(s.folder.file("XA12345.xls")));
    EXPECT_EQ(read_file(s.folder.file("anexod.doc")), "older document");
    for (const std::string& name : files_in(s.folder))
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_EQ(s.rt.tables.current(), nullptr);
  }
}

}  // namespace
}  // namespace reports
