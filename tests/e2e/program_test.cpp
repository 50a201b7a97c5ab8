// The real program in tmux at 80 x 25: the frame and the menu on the captured pane, then
// Esc and "S", and the program ends with the terminal as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scenario.h"
#include "tests/support/tmux_session.h"

namespace {

using testing_support::has;
using testing_support::quoted;

// Splits the captured pane into its rows at each newline; a final newline adds no empty row, so
// rows[i] is pane row i counted from the top.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EndToEnd, FrameMenuAndLeavingWithEscAndSim) {
  if (!testing_support::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempFolder folder;
  const std::string script = (folder.path() / "start.sh").string();
  const std::string pid_file = (folder.path() / "prog.pid").string();
  // The start script saves the terminal settings with stty -g, runs the program through noting_pid
  // so its process id lands in pid_file, then compares the settings again and prints one "FIM:"
  // line with the verdict and the exit status. The closing sleep keeps the pane alive so that line
  // can still be captured.
  std::ofstream(script) << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
                           "unset NO_COLOR\n"
                           "before=$(stty -g)\n"
                        << testing_support::noting_pid(pid_file, quoted(TARNEVIO_BINARY))
                        << "\n"
                           "rc=$?\n"
                           "if [ \"$before\" = \"$(stty -g)\" ]; then state=RESTAURADO; "
                           "else state=ALTERADO; fi\n"
                           "echo \"FIM: terminal $state, saida $rc\"\n"
                           "exec sleep 600\n";
  testing_support::TmuxSession server((folder.path() / "tmux.sock").string(),
                                      folder.path().string(), "sh " + quoted(script), pid_file);

  std::string pane;
  // Waits until both the message label and its text are drawn, so the frame checks below see a
  // finished first screen and not a partial draw.
  ASSERT_TRUE(server.wait_for(
      [](const std::string& p) { return has(p, "MENSAGEM:") && has(p, "ENTRADA DE PRECO"); }, pane))
      << pane;
  const std::vector<std::string> rows = lines_of(pane);
  // rows[23], the message row, is read below, so at least 24 rows must have been captured.
  ASSERT_GE(rows.size(), 24u) << pane;
  // rfind with start 0 returns 0 only when row 0 begins with the corner.
  EXPECT_EQ(rows[0].rfind("╔═", 0), 0u) << rows[0];
  EXPECT_TRUE(has(rows[0], "╗╔")) << rows[0];
  EXPECT_TRUE(has(rows[1], "║D R U X - VALTREMA ")) << rows[1];
  // The clock and the date change from run to run, so only their shape is matched; "$" pins the
  // closing border to the end of the row.
  EXPECT_TRUE(std::regex_search(rows[1], std::regex("║TARNEVIO +[0-9]{2}:[0-9]{2} ║$"))) << rows[1];
  EXPECT_TRUE(std::regex_search(rows[2], std::regex("║MAIN +[0-9]{2}/[0-9]{2}/[0-9]{2} ║$")))
      << rows[2];
  EXPECT_TRUE(has(rows[2], "║Versao 1.00 ")) << rows[2];
  EXPECT_TRUE(has(rows[4], "┌──")) << rows[4];
  EXPECT_TRUE(has(rows[5], "│░░░░")) << rows[5];
  EXPECT_TRUE(has(rows[6], "│░░░░╒═══════════╕░")) << rows[6];
  EXPECT_TRUE(has(rows[7], "│░░░░│ENTRADA    │░")) << rows[7];
  EXPECT_TRUE(has(rows[8], "│░░░░│RELATORIO  │░")) << rows[8];
  EXPECT_TRUE(has(rows[9], "│░░░░│PREVIA     │░")) << rows[9];
  EXPECT_TRUE(has(rows[10], "│░░░░│S A I R    │░")) << rows[10];
  EXPECT_TRUE(has(rows[11], "│░░░░╘═══════════╛░")) << rows[11];
  EXPECT_TRUE(has(rows[23], "║MENSAGEM:        ENTRADA DE PRECO NO ORCAMENTO ")) << rows[23];
  // 1 here means the program is drawing on tmux's alternate screen.
  EXPECT_EQ(server.run("display-message -p -t e2e '#{alternate_on}'"), "1\n");

  server.keys("Escape");
  ASSERT_TRUE(
      server.wait_for([](const std::string& p) { return has(p, "║ Abandona o sistema?║"); }, pane))
      << pane;
  // at() throws instead of reading past the end if the pane came back with fewer rows.
  EXPECT_TRUE(has(lines_of(pane).at(21), "Sim   Nao")) << pane;

  // "S" answers yes to the question; the script then prints its verdict line.
  server.keys("S");
  ASSERT_TRUE(server.wait_for([](const std::string& p) { return has(p, "FIM: "); }, pane)) << pane;
  EXPECT_TRUE(has(pane, "FIM: terminal RESTAURADO, saida 0")) << pane;
  EXPECT_FALSE(has(pane, "MENSAGEM:")) << pane;  // the program's screen is gone
  // "0 1" means the alternate screen has been left and the cursor is shown again.
  EXPECT_EQ(server.run("display-message -p -t e2e '#{alternate_on} #{cursor_flag}'"), "0 1\n");
}

}  // namespace
