// Test helpers for the programs that the program starts: waiting for something they do,
// and whether a process still runs or is left as a zombie of this one.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace testing_support {

// Waits until `done` holds, looking every 10 ms, at most `seconds`; whether it came to hold.
inline bool wait_until(const std::function<bool()>& done, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The whole of a small file of /proc, or "" when it cannot be read: among others when the
// process it describes ends in the middle of the read, which then counts as gone.
inline std::string proc_file(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      if (n < 0) text.clear();
      break;
    }
  }
  ::close(fd);
  return text;
}

// The state letter and the parent of a process from /proc; false when there is none.
inline bool process_state(int pid, char& state, int& parent) {
  const std::string stat = proc_file("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');  // the name in parentheses may hold blanks
  if (close == std::string::npos) return false;
  std::istringstream rest(stat.substr(close + 1));
  return static_cast<bool>(rest >> state >> parent);
}

// Whether the process runs (it exists and is not a zombie).
inline bool running(int pid) {
  char state = 0;
  int parent = 0;
  return process_state(pid, state, parent) && state != 'Z';
}

// The children of this process that have ended and were never waited for. Only this
// process's own children are looked at: those its threads list in /proc, and the one that
// waitid() reports without taking it, which no concurrent change of that list can hide.
inline std::vector<int> zombie_children() {
  std::vector<int> zombies;
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
       !error && task != end; task.increment(error)) {
    std::istringstream children(proc_file(task->path().string() + "/children"));
    for (int pid = 0; children >> pid;) {
      char state = 0;
      int parent = 0;
      if (process_state(pid, state, parent) && state == 'Z') zombies.push_back(pid);
    }
  }
  siginfo_t ended{};
  if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT | __WALL) == 0 && ended.si_pid != 0 &&
      std::find(zombies.begin(), zombies.end(), ended.si_pid) == zombies.end())
    zombies.push_back(ended.si_pid);
  return zombies;
}

// The process number that a script wrote into the file, once it is there; 0 when it never
// comes.
inline int pid_in_file(const std::string& path) {
  int pid = 0;
  wait_until([&] {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty() || text.back() != '\n') return false;
    pid = std::stoi(text);
    return true;
  });
  return pid;
}

}  // namespace testing_support
