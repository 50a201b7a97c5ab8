// A terminal without a console, for tests: keys come from a queue, time limits pass at
// once, and the screen is read straight from the Screen object.
#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>

#include "platform/console/terminal.h"

namespace platform {

// Thrown when a wait without time limit finds the key queue empty: the scenario is over.
struct NoMoreKeys : std::runtime_error {
  NoMoreKeys() : std::runtime_error("headless terminal: no more keys queued") {}
};

class HeadlessTerminal : public Terminal {
 public:
  // A queue entry that makes the next timed wait run out; an untimed wait skips it.
  static constexpr int kTimeout = -100000;

  explicit HeadlessTerminal(int rows = 25, int cols = 80, bool colour = true)
      : rows_(rows), cols_(cols), colour_(colour) {}

  int rows() const override { return rows_; }
  int cols() const override { return cols_; }
  bool has_colour() const override { return colour_; }
  void present(const Screen&) override { ++presents_; }
  std::optional<int> read_key(double limit_seconds) override;

  void push(int key) { keys_.push_back(key); }
  // Queues each byte of a text as a key.
  void type(std::string_view text);
  size_t pending() const { return keys_.size(); }

  // Seconds that timed waits have let pass (they run out at once here).
  double waited_seconds() const { return waited_; }
  int timed_waits() const { return timed_waits_; }
  int presents() const { return presents_; }

 private:
  int rows_, cols_;
  bool colour_;
  std::deque<int> keys_;
  double waited_ = 0;
  int timed_waits_ = 0;
  int presents_ = 0;
};

}  // namespace platform
