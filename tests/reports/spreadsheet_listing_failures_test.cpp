// The spreadsheet listing when its export table fails: a table that cannot be created, and a
// disk that fills while the listing is written. Each failure shows one error dialog whose
// "Prosseguir" goes back to the report menu with no part of the table left, nothing
// renamed and nothing opened; "Repetir" once the room is back finishes the listing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "reports/spreadsheet_listing.h"
#include "tests/support/own_files.h"
#include "tests/support/proposal_fixture.h"
#include "tests/support/table_fixture.h"

namespace reports {
namespace {

using testing_support::files_in;
using testing_support::kNumber;
using testing_support::proposal_row;
using testing_support::read_file;

constexpr const char* kProposal = testing_support::kTableName;
constexpr const char* kExport = "XA12345.DBF";
constexpr const char* kSheet = "XA12345.xls";

struct XlsScenario : testing_support::ProposalScenario {
  XlsScenario() {
    rt.settings.opener = testing_support::write_opener_recorder(folder, "recorder", "opened");
  }
  // A proposal of `items` rows in one budget.
  void make_items(int items) {
    std::vector<testing_support::ProposalRow> rows;
    for (int i = 1; i <= items; ++i) {
      const std::string n = std::to_string(10000 + i).substr(1);
      rows.push_back(proposal_row("001", n, "C" + n).unidade("un").quantidade(1).valor(i).rate(10));
    }
    make_table(rows);
  }
  // The error dialogs shown, one per wait at a dialog, each its message rows.
  std::vector<std::string> dialogs() const {
    std::vector<std::string> out;
    for (const platform::Screen& shown : term.shown)
      if (shown.text(14, 10, 60).find("Encerrar") != std::string::npos)
        out.push_back(shown.text(10, 13, 54) + shown.text(11, 13, 54) + shown.text(12, 13, 54));
    return out;
  }
  // Whether some screen shown had the message of a table held by another program.
  bool showed_in_use() const {
    for (const platform::Screen& shown : term.shown)
      if (shown.text(20, 3, 24) == "Arquivo sendo usado!!!!!") return true;
    return false;
  }
};

// The export table cannot be made: one dialog, then straight back, no file of its name.
TEST(SpreadsheetListingFailures, AnExportTableThatCannotBeCreatedGoesBackAfterOneDialog) {
  enum class Fault { kFullDisk, kReadOnlyFolder };
  for (Fault fault : {Fault::kFullDisk, Fault::kReadOnlyFolder}) {
    const bool full = fault == Fault::kFullDisk;
    SCOPED_TRACE(full ? "full disk" : "read-only folder");
    XlsScenario s;
    s.make_items(2);
    const std::set<std::string> before = files_in(s.folder);
    if (!full) {
      ::chmod(s.folder.path().c_str(), 0555);
      // Permissions do not bind the superuser: this case cannot be made then.
      if (::access(s.folder.path().c_str(), W_OK) == 0) {
        ::chmod(s.folder.path().c_str(), 0755);
        continue;
      }
    }
    {
      // A size limit of 0 fails the first byte written, as a full disk does: the file is
      // made, and must not stay.
      std::optional<testing_support::FileSizeLimit> limit;
      if (full) limit.emplace(0);
      s.term.type(kNumber);
      s.term.type("P");  // "Prosseguir"
      RELATXLS(s.rt);
    }
    ::chmod(s.folder.path().c_str(), 0755);
    EXPECT_EQ(s.term.pending(), 0u) << "no wait after the dialog";
    const std::vector<std::string> dialogs = s.dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].find(platform::cp437("Nao foi possível criar o arquivo XA12345.DBF")),
              std::string::npos)
        << dialogs[0];
    EXPECT_FALSE(s.showed_in_use());
    EXPECT_EQ(files_in(s.folder), before);
    EXPECT_EQ(s.rt.tables.current(), nullptr);
    EXPECT_EQ(s.rt.tables.in(2), nullptr);
  }
}

// The disk fills while the rows are written: in the last write of a short listing, and in a
// batch half-way through a long one. "Prosseguir" removes the partial table and goes back;
// an older spreadsheet stays byte for byte. "Repetir" once there is room again finishes
// the listing, whole.
TEST(SpreadsheetListingFailures, AFullDiskWhileListingOffersAWayBack) {
  for (int items : {2, 2500}) {
    for (bool retry : {false, true}) {
      SCOPED_TRACE(std::to_string(items) + (retry ? " items, Repetir" : " items, Prosseguir"));
      XlsScenario s;
      s.make_items(items);
      s.folder.write(kSheet, "older spreadsheet");
      // From the confirmation on, writes past the first kilobyte fail, as on a full disk;
      // at the dialog the room comes back for "Repetir".
      std::optional<testing_support::FileSizeLimit> full;
      bool armed = false;
      s.term.at_wait = [&](const platform::Screen& screen) {
        if (!armed && screen.text(20, 3, 4) == "Cria") {
          armed = true;
          full.emplace(1024);
        }
        if (retry && screen.text(14, 10, 60).find("Repetir") != std::string::npos) full.reset();
      };
      s.term.type(kNumber);
      s.term.type(retry ? "SR " : "SP");
      RELATXLS(s.rt);
      full.reset();
      s.term.at_wait = nullptr;

      EXPECT_EQ(s.term.pending(), 0u);
      const std::vector<std::string> dialogs = s.dialogs();
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_NE(dialogs[0].find(platform::cp437("Nao foi possível acrescentar linhas à tabela")),
                std::string::npos)
          << dialogs[0];
      EXPECT_EQ(read_file(kSheet), "older spreadsheet");
      EXPECT_EQ(s.rt.tables.in(2), nullptr);
      if (retry) {
        // The listing stays under its table name beside the older spreadsheet, whole.
        const std::string table = read_file(kExport);
        ASSERT_GE(table.size(), 67u);
        EXPECT_EQ(table.size(), 66u + 131u * (15u + static_cast<unsigned>(items)) + 1u);
        EXPECT_EQ(testing_support::opener_record("opened", 1),
                  std::filesystem::current_path().string() + "/" + kExport + "\n");
      } else {
        EXPECT_EQ(files_in(s.folder),
                  (std::set<std::string>{kProposal, kSheet, "indice.ntx", "recorder"}));
        EXPECT_EQ(testing_support::opener_record("opened", 0), "");
        EXPECT_EQ(s.screen().text(20, 3, 73), std::string(73, ' '));
      }
    }
  }
}

}  // namespace
}  // namespace reports
