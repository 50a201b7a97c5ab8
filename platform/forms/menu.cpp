/*
 * Runs a light-bar menu over prompts collected by add_prompt, which appends each one to
 * Runtime::prompts and draws its label in the standard colour at once. run_menu moves that list
 * out of the runtime and hands it to a MenuView, which repaints one prompt enhanced or standard
 * and writes its message. The key loop changes the highlight only through move_to, which
 * unhighlights the old prompt before highlighting the new one. It returns the chosen prompt's
 * 1-based number, or 0, and stores it in choice as well.
 */
#include "platform/forms/menu.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/blanks.h"
#include "platform/console/hidden_cursor.h"

namespace platform {
namespace {

unsigned char upper_ascii(int k) {
  // Only ASCII a-z are raised; bytes above 127 pass through unchanged, so an accented letter
  // matches only itself.
  return static_cast<unsigned char>(k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k);
}

// The first prompt whose label, leading blanks skipped, begins with the key, or -1.
int prompt_for_letter(const std::vector<Prompt>& prompts, int k) {
  for (size_t i = 0; i < prompts.size(); ++i) {
    const std::string_view label = trim_left(prompts[i].label);
    if (!label.empty() && upper_ascii(static_cast<unsigned char>(label.front())) == upper_ascii(k))
      return static_cast<int>(i);
  }
  return -1;
}

// Draws the highlight and the message; remembers where the message went so the next one
// blanks it first.
class MenuView {
 public:
  MenuView(Runtime& rt, const std::vector<Prompt>& prompts) : rt_(rt), prompts_(prompts) {}

  void highlight(int i) {
    const Prompt& p = prompts_[static_cast<size_t>(i)];
    rt_.screen.put(p.row, p.col, p.label, rt_.screen.enhanced());
    show_message(p.message);
  }

  void unhighlight(int i) {
    const Prompt& p = prompts_[static_cast<size_t>(i)];
    rt_.screen.put(p.row, p.col, p.label, rt_.screen.standard());
  }

 private:
  void show_message(const std::string& message) {
    if (message.empty() || rt_.message_row <= 0) return;
    Screen& s = rt_.screen;
    // Blanks exactly the span the previous message covered, so a shorter message leaves no tail of
    // a longer one.
    if (shown_len_ > 0) s.put(rt_.message_row, shown_col_, std::string(shown_len_, ' '));
    const int len = static_cast<int>(message.size());
    // With max_col 79 and a 20-character message, the column is (79-20)/2 = 29; a message wider
    // than the screen is placed at 0.
    const int col = rt_.message_centre ? std::max(0, (s.max_col() - len) / 2) : 0;
    s.put(rt_.message_row, col, message);
    shown_col_ = col;
    shown_len_ = static_cast<size_t>(len);
  }

  Runtime& rt_;
  const std::vector<Prompt>& prompts_;
  int shown_col_ = 0;
  size_t shown_len_ = 0;
};

}  // namespace

void add_prompt(Runtime& rt, int row, int col, std::string_view label, std::string_view message) {
  rt.prompts.push_back(Prompt{row, col, std::string(label), std::string(message)});
  rt.screen.put(row, col, label, rt.screen.standard());
}

int run_menu(Runtime& rt, int& choice) {
  // Taken out of the run's context, so that a routine run by a bound key can register and
  // run a menu of its own meanwhile.
  std::vector<Prompt> prompts = std::exchange(rt.prompts, {});
  const int n = static_cast<int>(prompts.size());
  if (n == 0) return choice = 0;

  HiddenCursor hidden(rt.screen);
  MenuView view(rt, prompts);
  // A choice of 0 or less starts on the first prompt and one above n starts on the last; current
  // is 0-based from here on.
  int current = std::clamp(choice, 1, n) - 1;
  view.highlight(current);

  auto move_to = [&](int next) {
    if (next == current) return;
    view.unhighlight(current);
    current = next;
    view.highlight(current);
  };

  while (true) {
    const int k = rt.keys.wait_interactive();
    switch (k) {
      case key::kEsc:
        return choice = 0;
      case key::kEnter:
      case key::kPgUp:
      case key::kPgDn:
        return choice = current + 1;
      case key::kUp:
      case key::kLeft:
        if (current > 0)
          move_to(current - 1);
        else if (rt.menu_wrap)
          move_to(n - 1);
        break;
      case key::kDown:
      case key::kRight:
        if (current < n - 1)
          move_to(current + 1);
        else if (rt.menu_wrap)
          move_to(0);
        break;
      case key::kHome:
        move_to(0);
        break;
      case key::kEnd:
        move_to(n - 1);
        break;
      default:
        // Only codes 32..255 are looked up as letters; any other key falls through and is ignored.
        if (k >= ' ' && k <= 255) {
          const int found = prompt_for_letter(prompts, k);
          if (found >= 0) {
            move_to(found);
            // The highlight moves first, so the chosen prompt is left shown in the enhanced
            // colour.
            return choice = found + 1;
          }
        }
        break;
    }
  }
}

}  // namespace platform
