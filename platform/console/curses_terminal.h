// The real console, drawn with the wide-character curses library: each code page 437 cell as
// its Unicode glyph (ASCII stand-ins for box-drawing and shading when the locale is not
// UTF-8), 16 foreground and background colours where the terminal has them (8 and bold
// otherwise, attributes only without colour or with NO_COLOR), a short escape delay so Esc
// answers at once, and the keys of keyboard.h decoded from what the terminal sends.
//
// The console is given back as it was on every way out: restore() or the destructor,
// the end of the process, an exception that nothing catches, and the ending signals
// (SIGHUP, SIGTERM, SIGINT, SIGQUIT), which a wait for a key turns into EndSignal
// (platform/base/end_signals.h) so that the program closes its tables before it gives the
// console back; a second one while the first waits restores the console at once. Only one may exist
// at a time: the process has one console, and the restore on a signal needs to know it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/settings.h"
#include "platform/console/colour.h"
#include "platform/console/terminal.h"

namespace platform {

// The size of the terminal on standard output as {rows, columns}, or nullopt when it is
// not a terminal or does not tell.
std::optional<std::pair<int, int>> console_size();

// Why the program cannot run on this console, in Portuguese (UTF-8), or empty when it can:
// standard input and output must be a terminal of at least 80 columns by 25 rows. Nothing
// is drawn to find out.
std::string console_problem();

class CursesTerminal : public Terminal {
 public:
  // Takes over the console. Throws std::runtime_error (message in Portuguese) when the
  // console cannot be used, std::logic_error when another CursesTerminal exists.
  explicit CursesTerminal(const Settings& settings);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the console back as it was; later calls do nothing.
  void restore();

  int rows() const override;
  int cols() const override;
  bool has_colour() const override { return colour_; }
  void present(const Screen& screen) override;
  std::optional<int> read_key(double limit_seconds) override;
  void beep() override;

 private:
  struct Look {
    unsigned attrs;
    short pair;
  };
  Look look_of(Attr attr);
  short pair_for(int fg, int bg);

  bool colour_ = false;
  bool sixteen_colours_ = false;
  wchar_t glyphs_[256] = {};
  std::map<int, short> pairs_;  // fg | bg << 4 -> colour pair
  short next_pair_ = 1;
  std::map<int, int> extra_keys_;  // curses code -> key code
  const Screen* last_ = nullptr;   // redrawn after the console is resized
  int cursor_shown_ = -1;
};

}  // namespace platform
