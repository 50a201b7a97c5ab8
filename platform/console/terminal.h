// What shows the screen and delivers keys: the real console (ncurses) or, in tests, a
// headless terminal fed with queued keys.
#pragma once

#include <optional>

namespace platform {

class Screen;

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Size of the console in rows and columns.
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  // Whether the console shows colour.
  virtual bool has_colour() const = 0;

  // Shows the screen as it stands (cells, colours, cursor).
  virtual void present(const Screen& screen) = 0;

  // Waits for one key and returns its key code (see keyboard.h). A negative limit waits
  // without limit; otherwise at most that many seconds, giving nullopt when time runs out.
  virtual std::optional<int> read_key(double limit_seconds) = 0;

  // Sounds the bell (when the program has it on).
  virtual void beep() {}
};

}  // namespace platform
