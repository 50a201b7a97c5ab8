// Test helper: the real program in a tmux session of its own, at 80 x 25, driven with
// send-keys and read with capture-pane.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/command.h"

namespace testing_support {

// A text as one literal shell word.
inline std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

inline bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline bool tmux_installed() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// A tmux server on a socket of its own; its session "e2e" runs `command` in `folder`.
// The server is killed, with everything in it, at the end.
class TmuxSession {
 public:
  TmuxSession(const std::string& socket, const std::string& folder, const std::string& command)
      : socket_(socket) {
    run("new-session -d -s e2e -x 80 -y 25 -c " + quoted(folder) + " " + quoted(command));
  }
  ~TmuxSession() { run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs a tmux command on this server and gives what it printed.
  std::string run(const std::string& args) const {
    const std::string command =
        "TERM=xterm tmux -u -S " + quoted(socket_) + " -f /dev/null " + args + " 2>&1";
    return run_command(command);
  }
  void keys(const std::string& keys) const { run("send-keys -t e2e " + keys); }
  std::string pane() const { return run("capture-pane -p -t e2e"); }

  // Polls the pane until the test holds or 15 seconds pass; gives the last capture.
  bool wait_for(const std::function<bool(const std::string&)>& holds, std::string& pane_text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (true) {
      pane_text = pane();
      if (holds(pane_text)) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  bool wait_for_text(const std::string& text, std::string& pane_text) const {
    return wait_for([&](const std::string& p) { return has(p, text); }, pane_text);
  }

 private:
  std::string socket_;
};

}  // namespace testing_support
