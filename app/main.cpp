// The program: builds the run's context on the real console and runs the main routine. The
// console is given back as it was however the run ends.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/curses_terminal.h"
#include "platform/runtime.h"
#include "platform/settings.h"
#include "shell/main_loop.h"

int main() {
  const platform::Settings settings = platform::Settings::from_environment();
  const std::string problem = platform::console_problem();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  try {
    platform::CursesTerminal terminal(settings);
    try {
      platform::Runtime rt(terminal, settings);
      shell::MAIN(rt);
    } catch (const std::exception& e) {
      terminal.restore();
      std::fprintf(stderr, "TARNEVIO: erro inesperado: %s\n", e.what());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
