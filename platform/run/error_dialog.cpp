/*
 * Saves the middle of the screen, its colours and its cursor, then draws a framed box with the
 * error's title, its wrapped message and a row of choice buttons, and reads keys until a choice is
 * taken. Everything saved is put back before the answer is returned or QuitProgram is thrown, so
 * the screen is whole again even on Quit.
 */
#include "platform/run/error_dialog.h"

#include <vector>

#include "platform/base/cp437.h"
#include "platform/base/text_wrap.h"
#include "platform/console/keyboard.h"
#include "platform/run/runtime.h"

namespace platform {

namespace {

constexpr int kTop = 8, kLeft = 10, kBottom = 15, kRight = 69;
constexpr int kTextLeft = kLeft + 3;
// Text runs from column 13 to 66, 54 columns, leaving the frame and a blank margin on each side;
// only the first three wrapped lines are drawn, so a longer message is cut.
constexpr int kTextWidth = kRight - kLeft - 5;
constexpr int kTextRows = 3;

struct Choice {
  std::string label;
  bool quit;
  ErrorAnswer answer;
};

void draw(Screen& s, const RunError& error, const std::vector<Choice>& choices, size_t chosen) {
  s.box(kTop, kLeft, kBottom, kRight, Screen::double_frame() + " ");
  std::string title(1, ' ');
  title.append(error.title()).push_back(' ');
  s.put(kTop, kLeft + (kRight - kLeft + 1 - static_cast<int>(title.size())) / 2, title);
  const auto lines = wrap_text(error.what(), kTextWidth);
  for (int i = 0; i < kTextRows && i < static_cast<int>(lines.size()); ++i)
    s.put(kTop + 2 + i, kTextLeft, lines[static_cast<size_t>(i)]);

  // Each button is its label with a blank on each side, the buttons two columns apart; with all
  // three choices that is 10 + 9 + 12 + 4 = 35 columns, so the first starts at 10 + (60 - 35) / 2
  // = 22.
  int total = 0;
  for (const auto& c : choices) total += static_cast<int>(c.label.size()) + 2;
  total += 2 * (static_cast<int>(choices.size()) - 1);
  int col = kLeft + (kRight - kLeft + 1 - total) / 2;
  for (size_t i = 0; i < choices.size(); ++i) {
    std::string shown = " " + choices[i].label + " ";
    s.put(kBottom - 1, col, shown, i == chosen ? s.enhanced() : s.standard());
    col += static_cast<int>(shown.size()) + 2;
  }
  s.set_cursor_visible(false);
}

unsigned char upper(int k) {
  return (k >= 'a' && k <= 'z') ? static_cast<unsigned char>(k - 32)
                                : static_cast<unsigned char>(k);
}

}  // namespace

ErrorAnswer error_dialog(Runtime& rt, const RunError& error, unsigned allowed) {
  // Quit's answer is never returned, since taking it throws.
  std::vector<Choice> choices{{cp437("Encerrar"), true, ErrorAnswer::kRetry}};
  if (allowed & kAllowRetry) choices.push_back({cp437("Repetir"), false, ErrorAnswer::kRetry});
  if (allowed & kAllowDefault)
    choices.push_back({cp437("Prosseguir"), false, ErrorAnswer::kDefault});

  Screen& s = rt.screen;
  const SavedArea saved = s.save(kTop, kLeft, kBottom, kRight);
  const std::string colours = s.colour();
  const bool cursor = s.cursor_visible();
  s.set_colour(s.shows_colour() ? "W+/R,N/W" : "W/N,N/W");
  if (rt.bell) rt.terminal.beep();

  // The choice after Quit is highlighted first (Retry when allowed, else Default); Quit
  // only when it stands alone.
  size_t chosen = choices.size() > 1 ? 1 : 0;
  const Choice* taken = nullptr;
  while (!taken) {
    draw(s, error, choices, chosen);
    int k = rt.keys.wait_key();
    if (k == key::kEnter) {
      taken = &choices[chosen];
    } else if (k == key::kRight || k == key::kTab) {
      chosen = (chosen + 1) % choices.size();
    } else if (k == key::kLeft || k == key::kShiftTab) {
      chosen = (chosen + choices.size() - 1) % choices.size();
    } else {
      // Only keys from 1 to 255 are matched, raised to upper case against each label's first byte,
      // so e or E takes Encerrar.
      for (const auto& c : choices)
        if (k > 0 && k < 256 && upper(k) == static_cast<unsigned char>(c.label[0])) taken = &c;
    }
  }

  s.set_colour(colours);
  s.set_cursor_visible(cursor);
  s.restore(saved);
  if (taken->quit) throw QuitProgram();
  return taken->answer;
}

}  // namespace platform
