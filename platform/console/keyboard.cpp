/*
 * Every wait goes through take(), which acts on any ending signal that has arrived, shows the
 * screen, then reads one key. The interactive wait keeps running bound routines until an unbound
 * key arrives. Bindings are kept in a map from key code to routine.
 */
#include "platform/console/keyboard.h"

#include "platform/base/end_signals.h"
#include "platform/console/screen.h"
#include "platform/console/terminal.h"

namespace platform {

int Keyboard::take(double limit_seconds) {
  act_on_end_signal();
  terminal_.present(screen_);
  auto k = terminal_.read_key(limit_seconds);
  // When the time runs out the result is 0, and last_key_ keeps the key of the previous wait.
  if (!k) return 0;
  last_key_ = *k;
  return *k;
}

int Keyboard::wait_key() { return take(-1); }

// A negative limit is clamped to 0, so it polls instead of reaching read_key as a wait without
// limit.
int Keyboard::wait_key(double seconds) { return take(seconds < 0 ? 0 : seconds); }

int Keyboard::poll_key() { return take(0); }

int Keyboard::wait_interactive() {
  while (true) {
    int k = take(-1);
    if (!run_binding(k)) return k;
  }
}

void Keyboard::bind(int key_code, std::function<void()> routine) {
  if (routine)
    bindings_[key_code] = std::move(routine);
  else
    bindings_.erase(key_code);
}

bool Keyboard::run_binding(int key_code) {
  auto it = bindings_.find(key_code);
  if (it == bindings_.end()) return false;
  auto routine = it->second;  // the routine may rebind keys while it runs
  routine();
  return true;
}

}  // namespace platform
