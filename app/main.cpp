// The program: builds the run's context on the real console and runs the main routine. The
// console is given back as it was however the run ends, and the tables are closed first
// (with the run's context) on every way out but a crash.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "app/main_loop.h"
#include "platform/base/cp437.h"
#include "platform/base/end_signals.h"
#include "platform/base/settings.h"
#include "platform/console/curses_terminal.h"
#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"

int main() {
  // A print target that is a FIFO or a socket whose reader has gone: the write fails (EPIPE)
  // and goes to the error dialog instead of ending the program. Started programs get every
  // signal at its default again (platform/print/command.h).
  std::signal(SIGPIPE, SIG_IGN);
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
      app::MAIN(rt);
    } catch (const platform::QuitProgram&) {
      // Quit in the error dialog: the tables were closed with the run's context.
      terminal.restore();
      return 1;
    } catch (const platform::EndSignal& e) {
      // Hang-up, terminate, interrupt or quit: the tables were closed with the run's
      // context, as on a normal exit; the program ends by that signal.
      terminal.restore();
      platform::end_by_signal(e.signal_number);
    } catch (const std::exception& e) {
      terminal.restore();
      std::fprintf(stderr, "TARNEVIO: erro inesperado: %s\n", platform::to_utf8(e.what()).c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
