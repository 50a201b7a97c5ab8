/*
 * Shows a list of strings in a screen window and moves a highlight over it by keyboard until Enter
 * or a leaving key. ListWindow holds the scroll state: first is the item on the window's top row
 * and current is the highlighted item, both 0-based. keep_visible pulls both back into range after
 * every key, and each pass of the loop redraws the whole window from that state before waiting
 * again.
 */
#include "platform/forms/picker.h"

#include <algorithm>

#include "platform/base/blanks.h"
#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/forms/picture.h"
#include "platform/run/runtime.h"

namespace platform {
namespace {

struct ListWindow {
  int count;   // items
  int height;  // rows of the window
  int first = 0;
  int current = 0;

  void keep_visible() {
    // The order matters: current is clamped to the list, then the window scrolls just enough to
    // show it, then first is kept from running past the end (10 items, height 4: first is at most
    // 6).
    current = std::clamp(current, 0, count - 1);
    if (current < first) first = current;
    if (current >= first + height) first = current - height + 1;
    first = std::clamp(first, 0, std::max(0, count - height));
  }
};

void draw(Runtime& rt, const ListWindow& w, int top, int left, int width,
          const std::vector<std::string>& items) {
  for (int r = 0; r < w.height; ++r) {
    const int i = w.first + r;
    std::string line(static_cast<size_t>(width), ' ');
    if (i < w.count) {
      const std::string& item = items[static_cast<size_t>(i)];
      // Longer items are cut at the width; shorter ones keep the blanks the line started with.
      line.replace(0, std::min(item.size(), line.size()), item, 0, std::min(item.size(), line.size()));
    }
    rt.screen.put(top + r, left, line, i == w.current ? rt.screen.enhanced() : rt.screen.standard());
  }
  rt.screen.set_cursor(top + (w.current - w.first), left);
}

bool begins_with(const std::string& item, char c) {
  const std::string_view text = trim_left(item);
  return !text.empty() && raise_case(text.front()) == raise_case(c);
}

}  // namespace

int pick_list(Runtime& rt, int top, int left, int bottom, int right,
              const std::vector<std::string>& items, int start) {
  const int count = static_cast<int>(items.size());
  if (count == 0) return 0;
  const int height = std::max(1, bottom - top + 1);
  const int width = std::max(1, right - left + 1);

  ListWindow w{count, height};
  w.current = std::clamp(start, 1, count) - 1;
  // A start beyond the first window goes to the top row; with 10 items, height 4 and start 10,
  // first becomes 9 and keep_visible lowers it to 6.
  w.first = w.current < height ? 0 : w.current;
  w.keep_visible();

  while (true) {
    draw(rt, w, top, left, width, items);
    const int k = rt.keys.wait_interactive();
    switch (k) {
      case key::kEnter:
        return w.current + 1;
      case key::kEsc:
      case key::kLeft:
      case key::kRight:
        return 0;
      case key::kUp: --w.current; break;
      case key::kDown: ++w.current; break;
      case key::kPgUp:
        // The highlight and the window move together, so the highlight keeps its row; keep_visible
        // clamps both at the ends.
        w.current -= height;
        w.first -= height;
        break;
      case key::kPgDn:
        w.current += height;
        w.first += height;
        break;
      case key::kHome: w.current = 0; break;
      case key::kEnd: w.current = count - 1; break;
      default:
        // The space key does not search. The search starts after the current item and wraps
        // around, so repeating a letter cycles through the matching items and reaches the current
        // one last.
        if (k >= 33 && k <= 255 && k != 127) {
          for (int step = 1; step <= count; ++step) {
            int i = (w.current + step) % count;
            if (begins_with(items[static_cast<size_t>(i)], static_cast<char>(k))) {
              w.current = i;
              break;
            }
          }
        }
        break;
    }
    w.keep_visible();
  }
}

}  // namespace platform
