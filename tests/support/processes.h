// Test helpers for the programs that the program starts: waiting for something they do,
// and whether a process still runs or is left as a zombie of this one.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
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

// The state letter and the parent of a process from /proc; false when there is none.
inline bool process_state(int pid, char& state, int& parent) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

// The children of this process that have ended and were never waited for.
inline std::vector<int> zombie_children() {
  std::vector<int> zombies;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (process_state(std::stoi(name), state, parent) && parent == ::getpid() && state == 'Z')
      zombies.push_back(std::stoi(name));
  }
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
