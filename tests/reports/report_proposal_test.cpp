// The proposal opening that the preview and the three listings share: a damaged table and a
// table that another copy holds each show their own message.
#include "reports/report_proposal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/cp437.h"
#include "platform/table/table.h"
#include "reports/document_listing.h"
#include "reports/preview.h"
#include "reports/printed_listing.h"
#include "reports/spreadsheet_listing.h"
#include "tests/support/proposal_fixture.h"

namespace reports {
namespace {

using testing_support::kNumber;
using testing_support::kTableName;
using testing_support::ProposalRow;

struct Report {
  const char* name;
  void (*routine)(platform::Runtime&);
};
const Report kReports[] = {
    {"CONSUL1", CONSUL1}, {"RELAT1", RELAT1}, {"RELATXLS", RELATXLS}, {"RELDOC", RELDOC}};

std::vector<ProposalRow> two_items() {
  ProposalRow a;
  a.orcamento = "001";
  a.nordem = "0001";
  a.composicao = "0101";
  ProposalRow b = a;
  b.nordem = "0002";
  return {a, b};
}

// Cut short: the size no longer matches the row count, so the table engine refuses it and
// the error dialog's "Prosseguir" goes on without it.
TEST(ReportProposal, ADamagedProposalIsCalledUnreadableNotInUse) {
  for (const Report& r : kReports) {
    SCOPED_TRACE(r.name);
    testing_support::ProposalScenario s;
    s.make_table(two_items());
    const std::string path = s.folder.file(kTableName);
    const std::string whole = testing_support::read_file(path);
    testing_support::write_file(path, whole.substr(0, whole.size() - 40));
    s.run_routine(r.routine, std::string(kNumber) + "P ");
    const std::string message = "Arquivo de Proposta nao pode ser lido!!!!!!";
    EXPECT_EQ(s.shown(-1).text(20, 3, static_cast<int>(message.size())), message);
    EXPECT_EQ(s.shown(-2).text(8, 10, 1), platform::cp437("╔"));  // the dialog before it
    EXPECT_FALSE(std::filesystem::exists(s.folder.path() / "indice.ntx"));
  }
}

TEST(ReportProposal, AProposalHeldByAnotherCopyIsCalledInUse) {
  for (const Report& r : kReports) {
    SCOPED_TRACE(r.name);
    testing_support::ProposalScenario s;
    s.make_table(two_items());
    auto holder = platform::Table::open_exclusive(s.folder.file(kTableName));
    ASSERT_NE(holder, nullptr);
    s.run_routine(r.routine, std::string(kNumber) + "N ");  // no retry, then any key
    const std::string message = "Arquivo sendo usado!!!!!";
    EXPECT_EQ(s.shown(-1).text(20, 3, 30), message + std::string(6, ' '));
  }
}

}  // namespace
}  // namespace reports
