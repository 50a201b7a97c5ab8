// Helpers for scenario tests: a headless terminal that keeps a copy of the screen at every
// wait, a run's context on it with a fixed clock, and a temporary folder.
#pragma once

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/settings.h"
#include "platform/console/headless_terminal.h"
#include "platform/console/screen.h"
#include "platform/run/runtime.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

// The screen as it stood each time the program waited for a key.
class RecordingTerminal : public platform::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  void present(const platform::Screen& s) override {
    if (at_wait) at_wait(s);
    shown.push_back(s);
    HeadlessTerminal::present(s);
  }
  std::vector<platform::Screen> shown;
  // Run at every wait with the screen shown: a test acts there as another process would.
  std::function<void(const platform::Screen&)> at_wait;
};

// 14:07:09 on 5 March 2024, local time.
inline std::time_t fixed_time() { return local_time(2024, 3, 5, 14, 7, 9); }

// A run's context on a recording terminal, with the fixed clock and a folder of its own
// that is the current directory while the scenario lasts.
struct Scenario {
  explicit Scenario(int rows = 25, int cols = 80, bool colour = true,
                    platform::Settings settings = {})
      : term(rows, cols, colour), rt(term, std::move(settings)) {
    rt.now = fixed_time;
  }
  RecordingTerminal term;
  platform::Runtime rt;
  TempFolder folder;
  InDirectory in_folder{folder.path().string()};

  const platform::Screen& screen() const { return rt.screen; }
  // The screen at the n-th wait (negative: from the end).
  const platform::Screen& shown(int n) const {
    const int i = n < 0 ? static_cast<int>(term.shown.size()) + n : n;
    return term.shown.at(static_cast<size_t>(i));
  }
};

// The start-up settings that the prompt menus run under.
inline void start_up_menus(platform::Runtime& rt) {
  rt.menu_wrap = true;
  rt.message_row = 23;
  rt.message_centre = true;
}

// The value of the visible variable of that name; nothing when there is none.
inline platform::Value visible(const platform::Runtime& rt, std::string_view name) {
  const platform::Value* v = rt.names.find(name);
  return v ? *v : platform::Value();
}

// Fills each row of an 80 x 25 screen with a letter of its own, 'a' on row 0: what stands
// under a box afterwards shows whether it came back.
inline void fill_rows_with_letters(platform::Screen& s) {
  for (int row = 0; row < 25; ++row) s.put(row, 0, std::string(80, static_cast<char>('a' + row)));
}

// Whether two screens show the same cells.
inline bool same_cells(const platform::Screen& a, const platform::Screen& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols()) return false;
  for (int r = 0; r < a.rows(); ++r)
    for (int c = 0; c < a.cols(); ++c)
      if (!(a.at(r, c) == b.at(r, c))) return false;
  return true;
}

}  // namespace testing_support
