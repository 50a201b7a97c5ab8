// The preview on the real program in tmux (80 x 25) on a copy of the sample proposal:
// "PREVIA", the proposal number, the totals, a key, and out. The sample carries four rates
// (25, 15, 20 and 30 in "indice" order), so the preview shows three group lines.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_session.h"

namespace {

using testing_support::has;

TEST(PreviewEndToEnd, PreviaOnTheSampleProposalShowsItsTotals) {
  if (!testing_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";

  testing_support::TempFolder folder;
  testing_support::copy_sample_proposal(folder);
  const testing_support::TmuxSession tmux = testing_support::start_program(folder);

  std::string pane;
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  tmux.keys("P");
  ASSERT_TRUE(tmux.wait_for_text("QUAL O ORCAMENTO? ", pane)) << pane;
  tmux.keys("A00126");
  ASSERT_TRUE(tmux.wait_for_text("APERTE UMA TECLA PRA SAIR", pane)) << pane;
  // Rows with a unit price, summed and cut to cents row by row; the fourth rate (30) adds
  // no overhead, and the rate 20 stands only on rows without a price.
  for (const auto& [label, value] :
       std::vector<std::pair<std::string, std::string>>{{"Total sem BDI    : ", "101.237,65"},
                                                        {"Total BDI (25.00): ", "24.163,13"},
                                                        {"Total BDI (15.00): ", "687,75"},
                                                        {"Total BDI (20.00): ", "0,00"},
                                                        {"Total BDIs       : ", "24.850,88"},
                                                        {"Total Geral      : ", "126.088,53"}}) {
    const std::string line =
        "║" + label + " " + std::string(26 - value.size(), ' ') + value + std::string(6, ' ') + "║";
    EXPECT_TRUE(has(pane, line)) << line << "\n" << pane;
  }
  EXPECT_TRUE(has(pane, "QUAL O ORCAMENTO?  A001/26")) << pane;
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.wait_for(
      [](const std::string& p) { return !has(p, "APERTE") && has(p, "PREVIA"); }, pane))
      << pane;
  ASSERT_NO_FATAL_FAILURE(testing_support::quit_from_main_menu(tmux, pane));
}

}  // namespace
