// The document listing on the real program in tmux (80 x 25) on a copy of the sample
// proposal: "RELATORIO", the third entry "ANEXO D DOC", the proposal, "S", with the opener
// setting pointing at a recorder script. The recorder is handed the full path of
// "anexod.doc" once the file holds the whole listing, byte for byte as the same listing
// made in-process. A listing ended half-way by a signal leaves the older file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/settings.h"
#include "reports/document_listing.h"
#include "tests/support/program_session.h"
#include "tests/support/table_fixture.h"

namespace {

using testing_support::has;
using testing_support::quoted;

// The listing of the sample proposal made in-process, today, in a folder of its own.
std::string listing_in_process() {
  testing_support::TempFolder folder;
  testing_support::copy_sample_proposal(folder);
  platform::Settings settings;
  settings.opener = "true";
  return testing_support::listing_in_process(folder, settings, reports::RELDOC, "anexod.doc");
}

TEST(DocumentListingEndToEnd, AnexoDDocWritesTheSampleProposalAndHandsItToTheOpener) {
  if (!testing_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempFolder folder;
  testing_support::copy_sample_proposal(folder);
  // The recorder notes its folder, its arguments and the file's size when it is called.
  folder.write(
      "abrir.sh",
      "#!/bin/sh\n"
      "{ pwd; printf '%s\\n' \"$@\"; wc -c < \"$1\"; } > \"$(dirname \"$0\")/aberto.tmp\"\n"
      "mv \"$(dirname \"$0\")/aberto.tmp\" \"$(dirname \"$0\")/aberto.txt\"\n");
  ::chmod(folder.file("abrir.sh").c_str(), 0755);
  const testing_support::TmuxSession tmux = testing_support::start_program(
      folder, "TARNEVIO_IMPRESSORA=saida.prn TARNEVIO_ABRIR=" + quoted(folder.file("abrir.sh")));

  std::string pane;
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  tmux.keys("R");
  ASSERT_TRUE(tmux.wait_for_text("ANEXO D DOC", pane)) << pane;
  tmux.keys("Down Down Enter");
  ASSERT_TRUE(tmux.wait_for_text("QUAL O ORCAMENTO? ", pane)) << pane;
  tmux.keys("A00126");
  ASSERT_TRUE(tmux.wait_for_text("Prepare a impressora e pressione <S> p/continuar...", pane))
      << pane;
  tmux.keys("S");
  ASSERT_TRUE(tmux.wait_for(
      [&](const std::string&) { return std::filesystem::exists(folder.file("aberto.txt")); }, pane))
      << pane;

  // The opener was handed the file's full path, once it was complete.
  const std::string doc = testing_support::read_file(folder.file("anexod.doc"));
  const std::string opened = testing_support::read_file(folder.file("aberto.txt"));
  const std::string here = std::filesystem::canonical(folder.path()).string();
  EXPECT_EQ(opened, here + "\n" + here + "/anexod.doc\n" + std::to_string(doc.size()) + "\n");
  ASSERT_GT(doc.size(), 2000u);
  EXPECT_EQ(doc.substr(0, 4), "\r\n  ");
  EXPECT_EQ(doc.substr(doc.size() - 2), "\x0C\r");
  EXPECT_TRUE(has(doc, "NUMERO DO ORCAMENTO: 01           Desconto:  -4.27%"));
  EXPECT_TRUE(has(doc, "TOTAL GERAL c/BDI       :"));
  EXPECT_FALSE(std::filesystem::exists(folder.file("saida.prn"))) << "nothing for the printer";

  // Back at the report menu, with the highlight on the entry just run.
  ASSERT_TRUE(tmux.wait_for_text("ANEXO D DOC", pane)) << pane;
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  ASSERT_NO_FATAL_FAILURE(testing_support::quit_from_main_menu(tmux, pane));

  EXPECT_EQ(listing_in_process(), doc);
}

TEST(DocumentListingEndToEnd, ASignalHalfWayLeavesTheOlderDocumentAndNoTemporaryFile) {
  if (!testing_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempFolder folder;
  // Some 330 KB of listing: the signals land after its first 256 KB reach the file.
  std::vector<testing_support::ProposalRow> rows;
  for (int i = 1; i <= 3000; ++i) {
    const std::string nordem = std::to_string(1000 + i);
    rows.push_back(testing_support::proposal_row("001", nordem, "01.001." + nordem)
                       .unidade("m2")
                       .quantidade(1)
                       .valor(10)
                       .rate(25));
  }
  testing_support::make_proposal(folder.file(testing_support::kTableName), rows);
  const std::string older = "older document\r\n\x0C\r";
  folder.write("anexod.doc", older);
  folder.write("abrir.sh", "#!/bin/sh\ntouch \"$(dirname \"$0\")/aberto.txt\"\n");
  ::chmod(folder.file("abrir.sh").c_str(), 0755);
  // Two terminates right after the first write of the listing's first page: the second one
  // ends the program at once, in the middle of the listing.
  const testing_support::TmuxSession tmux = testing_support::start_program(
      folder, "ASAN_OPTIONS=verify_asan_link_order=0 TARNEVIO_SIGNAL_ON_WRITE=" +
                  quoted("pag:  1") + " LD_PRELOAD=" + quoted(TARNEVIO_SIGNAL_ON_WRITE) +
                  " TARNEVIO_ABRIR=" + quoted(folder.file("abrir.sh")));

  std::string pane;
  ASSERT_TRUE(tmux.wait_for_text("ENTRADA DE PRECO NO ORCAMENTO", pane)) << pane;
  tmux.keys("R");
  ASSERT_TRUE(tmux.wait_for_text("ANEXO D DOC", pane)) << pane;
  tmux.keys("Down Down Enter");
  ASSERT_TRUE(tmux.wait_for_text("QUAL O ORCAMENTO? ", pane)) << pane;
  tmux.keys(testing_support::kNumber);
  ASSERT_TRUE(tmux.wait_for_text("Prepare a impressora e pressione <S> p/continuar...", pane))
      << pane;
  tmux.keys("S");
  ASSERT_TRUE(tmux.wait_for_text("PROGRAMA-SAIU-", pane)) << pane;
  EXPECT_TRUE(has(pane, "PROGRAMA-SAIU-143")) << pane;  // ended by the signal

  EXPECT_EQ(testing_support::read_file(folder.file("anexod.doc")), older);
  EXPECT_FALSE(std::filesystem::exists(folder.file("aberto.txt"))) << "nothing opened";
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << entry.path();
}

}  // namespace
