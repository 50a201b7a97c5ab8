// Keys and waits. Key codes are small integers: printable characters are their code page
// 437 byte; the named keys below have fixed codes. Every wait that takes a key records it
// as the last key. Every wait first acts on an ending signal that has arrived
// (platform/base/end_signals.h: it throws EndSignal). A key can be bound to a routine: the interactive
// waits (prompt menus, field reads, the list picker, the text viewer) run it and go on waiting; the
// plain waits do not, and the key just ends them.
#pragma once

#include <functional>
#include <map>

namespace platform {

class Screen;
class Terminal;

namespace key {
constexpr int kNone = 0;
constexpr int kHome = 1;
constexpr int kCtrlB = 2;
constexpr int kPgDn = 3;
constexpr int kRight = 4;
constexpr int kUp = 5;
constexpr int kEnd = 6;
constexpr int kDel = 7;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kCtrlEnter = 10;
constexpr int kEnter = 13;
constexpr int kPgUp = 18;
constexpr int kLeft = 19;
constexpr int kIns = 22;
constexpr int kCtrlW = 23;
constexpr int kDown = 24;
constexpr int kEsc = 27;
constexpr int kF1 = 28;
constexpr int kCtrlLeft = 26;
constexpr int kCtrlRight = 2;
constexpr int kCtrlHome = 29;
constexpr int kCtrlEnd = 23;
constexpr int kShiftTab = 271;
// F2 to F10 are -1 to -9.
constexpr int f(int n) { return n == 1 ? kF1 : 1 - n; }
}  // namespace key

class Keyboard {
 public:
  Keyboard(Terminal& terminal, const Screen& screen) : terminal_(terminal), screen_(screen) {}

  // Plain waits: the screen is shown first; a bound key is returned like any other.
  // Without limit:
  int wait_key();
  // At most `seconds` seconds; 0 when the time runs out (a key ends the wait at once).
  int wait_key(double seconds);
  // A key that is already waiting, or 0, without waiting.
  int poll_key();

  // Interactive wait without limit: a bound key runs its routine (and the wait goes on);
  // any other key is returned.
  int wait_interactive();

  // The last key taken by any wait.
  int last_key() const { return last_key_; }

  // Binds a key to a routine (an empty routine removes the binding).
  void bind(int key_code, std::function<void()> routine);
  bool is_bound(int key_code) const { return bindings_.count(key_code) != 0; }
  // Runs the routine bound to the key, if any; returns whether one ran.
  bool run_binding(int key_code);

 private:
  int take(double limit_seconds);

  Terminal& terminal_;
  const Screen& screen_;
  int last_key_ = 0;
  std::map<int, std::function<void()>> bindings_;
};

}  // namespace platform
