// The printed listing on the real program in tmux (80 x 25) on a copy of the sample
// proposal: "RELATORIO", "ANEXO D", the proposal, "S", with the printer setting pointing at a
// file. The file holds the whole listing while the program still runs, byte for byte as
// the same listing made in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/settings.h"
#include "reports/printed_listing.h"
#include "tests/support/program_session.h"
#include "tests/support/table_fixture.h"

namespace {

using testing_support::has;

// The listing of the proposal in `folder` made in-process, today, into the file "inproc".
std::string listing_in_process(const testing_support::TempFolder& folder) {
  platform::Settings settings;
  settings.printer = "inproc";
  return testing_support::listing_in_process(folder, settings, reports::RELAT1, "inproc");
}

TEST(PrintedListingEndToEnd, RelatorioAnexoDPrintsTheSampleProposalToTheSettingsFile) {
  if (!testing_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempFolder folder;
  testing_support::copy_sample_proposal(folder);
  const testing_support::TmuxSession tmux =
      testing_support::start_program(folder, "TARNEVIO_IMPRESSORA=saida.prn");

  std::string pane;
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  tmux.keys("R");
  ASSERT_TRUE(tmux.wait_for_text("RELATME", pane)) << pane;
  EXPECT_TRUE(has(pane, "ANEXO D XLS")) << pane;
  tmux.keys("A");
  ASSERT_TRUE(tmux.wait_for_text("QUAL O ORCAMENTO? ", pane)) << pane;
  tmux.keys("A00126");
  ASSERT_TRUE(tmux.wait_for_text("Prepare a impressora e pressione <S> p/continuar...", pane))
      << pane;
  tmux.keys("S");
  ASSERT_TRUE(tmux.wait_for(
      [](const std::string& p) { return !has(p, "Prepare a impressora") && has(p, "ANEXO D DOC"); },
      pane))
      << pane;

  // The listing is complete in the file before the program ends.
  const std::string printed = testing_support::read_file(folder.file("saida.prn"));
  ASSERT_GT(printed.size(), 200u);
  EXPECT_EQ(printed.substr(0, 3), "\x0C\r\x12");
  EXPECT_EQ(printed.substr(printed.size() - 2), "\x0C\r");
  EXPECT_TRUE(has(printed, "NUMERO DO ORCAMENTO: ")) << printed.substr(0, 600);
  EXPECT_TRUE(has(printed, "TOTAL GERAL :"));

  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  ASSERT_NO_FATAL_FAILURE(testing_support::quit_from_main_menu(tmux, pane));
  EXPECT_EQ(testing_support::read_file(folder.file("saida.prn")), printed);

  EXPECT_EQ(listing_in_process(folder), printed);
}

}  // namespace
