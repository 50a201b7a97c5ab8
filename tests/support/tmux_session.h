// Test helper: the real program in a tmux session of its own, at 80 x 25, driven with
// send-keys and read with capture-pane.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/command.h"
#include "tests/support/processes.h"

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

// A shell command that writes its own process number into `pid_file` and then becomes the
// command line `words` (already quoted): the number written is that program's.
inline std::string noting_pid(const std::string& pid_file, const std::string& words) {
  return "sh -c " + quoted("echo $$ > " + quoted(pid_file) + " && exec \"$@\"") + " sh " + words;
}

// A tmux server on a socket of its own; its session "e2e" runs `command` in `folder`.
// When the command starts the program under test through noting_pid(`program_pid_file`),
// the session ends that program first, by its number, while its terminal is still there:
// SIGTERM, SIGKILL when it still runs five seconds later, and then it is waited for. A
// program whose terminal vanishes under it can stall for ever at its exit under the leak
// checker (the kernel's SIGCONT to the orphaned process group undoes the stop that the
// checker's tracer waits for), so no test leaves one behind. Then the server is killed, with everything in it.
class TmuxSession {
 public:
  TmuxSession(const std::string& socket, const std::string& folder, const std::string& command,
              const std::string& program_pid_file = "")
      : socket_(socket), program_pid_file_(program_pid_file) {
    run("new-session -d -s e2e -x 80 -y 25 -c " + quoted(folder) + " " + quoted(command));
    struct stat tty {};
    std::string name = run("display-message -p -t e2e '#{pane_tty}'");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    if (!name.empty() && ::stat(name.c_str(), &tty) == 0) pane_tty_ = tty.st_rdev;
  }
  ~TmuxSession() {
    end_program();
    run("kill-server");
  }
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
  // Whether the process runs with the pane as its terminal: the program, not another process
  // that came to bear its number once it had ended.
  bool on_the_pane(int pid) const {
    const std::string stat = proc_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (pane_tty_ == 0 || close == std::string::npos) return false;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    long parent = 0, group = 0, session = 0, tty = 0;
    return rest >> state >> parent >> group >> session >> tty && state != 'Z' &&
           static_cast<dev_t>(tty) == pane_tty_;
  }

  void end_program() const {
    if (program_pid_file_.empty()) return;
    const int pid = pid_in_file(program_pid_file_);
    if (pid <= 0 || !on_the_pane(pid)) return;
    ::kill(pid, SIGTERM);
    if (wait_until([&] { return !on_the_pane(pid); }, 5)) return;
    ::kill(pid, SIGKILL);
    wait_until([&] { return !on_the_pane(pid); });
  }

  std::string socket_;
  std::string program_pid_file_;
  dev_t pane_tty_ = 0;
};

}  // namespace testing_support
