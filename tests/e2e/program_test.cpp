// The real program in tmux at 80 x 25: the frame and the menu on the captured pane, then
// Esc and "S", and the program ends with the terminal as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scenario.h"

namespace {

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// Runs a shell command and gives what it printed.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A tmux server of our own, its socket in the test's folder, killed with everything in it
// at the end.
class TmuxServer {
 public:
  explicit TmuxServer(const std::string& socket) : socket_(socket) {}
  ~TmuxServer() { tmux("kill-server"); }

  std::string tmux(const std::string& args) const {
    return output_of("TERM=xterm tmux -u -S " + quoted(socket_) + " -f /dev/null " + args +
                     " 2>&1");
  }
  std::string capture() const { return tmux("capture-pane -p -t e2e"); }

  // Polls the pane until the test holds or the time runs out; gives the last capture.
  bool wait_for(const std::function<bool(const std::string&)>& holds, std::string& pane,
                std::chrono::seconds limit = std::chrono::seconds(15)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      pane = capture();
      if (holds(pane)) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

 private:
  std::string socket_;
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(EndToEnd, FrameMenuAndLeavingWithEscAndSim) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  testing_support::TempFolder folder;
  const std::string script = (folder.path() / "start.sh").string();
  std::ofstream(script) << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
                           "unset NO_COLOR\n"
                           "before=$(stty -g)\n"
                        << quoted(TARNEVIO_BINARY)
                        << "\n"
                           "rc=$?\n"
                           "if [ \"$before\" = \"$(stty -g)\" ]; then state=RESTAURADO; "
                           "else state=ALTERADO; fi\n"
                           "echo \"FIM: terminal $state, saida $rc\"\n"
                           "exec sleep 600\n";
  TmuxServer server((folder.path() / "tmux.sock").string());
  server.tmux("new-session -d -s e2e -x 80 -y 25 -c " + quoted(folder.path().string()) + " " +
              quoted("sh " + quoted(script)));

  std::string pane;
  ASSERT_TRUE(server.wait_for(
      [](const std::string& p) { return has(p, "MENSAGEM:") && has(p, "ENTRADA DE PRECO"); }, pane))
      << pane;
  const std::vector<std::string> rows = lines_of(pane);
  ASSERT_GE(rows.size(), 24u) << pane;
  EXPECT_EQ(rows[0].rfind("╔═", 0), 0u) << rows[0];
  EXPECT_TRUE(has(rows[0], "╗╔")) << rows[0];
  EXPECT_TRUE(has(rows[1], "║D R U X - VALTREMA ")) << rows[1];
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
  EXPECT_EQ(server.tmux("display-message -p -t e2e '#{alternate_on}'"), "1\n");

  server.tmux("send-keys -t e2e Escape");
  ASSERT_TRUE(
      server.wait_for([](const std::string& p) { return has(p, "║ Abandona o sistema?║"); }, pane))
      << pane;
  EXPECT_TRUE(has(lines_of(pane).at(21), "Sim   Nao")) << pane;

  server.tmux("send-keys -t e2e S");
  ASSERT_TRUE(server.wait_for([](const std::string& p) { return has(p, "FIM: "); }, pane)) << pane;
  EXPECT_TRUE(has(pane, "FIM: terminal RESTAURADO, saida 0")) << pane;
  EXPECT_FALSE(has(pane, "MENSAGEM:")) << pane;  // the program's screen is gone
  EXPECT_EQ(server.tmux("display-message -p -t e2e '#{alternate_on} #{cursor_flag}'"), "0 1\n");
}

}  // namespace
