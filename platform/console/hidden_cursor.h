// Hides the screen's cursor for a scope (a menu, the text viewer) and gives it back as it was.
#pragma once

#include "platform/console/screen.h"

namespace platform {

class HiddenCursor {
 public:
  explicit HiddenCursor(Screen& s) : screen_(s), was_visible_(s.cursor_visible()) {
    s.set_cursor_visible(false);
  }
  ~HiddenCursor() { screen_.set_cursor_visible(was_visible_); }
  HiddenCursor(const HiddenCursor&) = delete;
  HiddenCursor& operator=(const HiddenCursor&) = delete;

 private:
  Screen& screen_;
  bool was_visible_;
};

}  // namespace platform
