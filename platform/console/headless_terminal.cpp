/*
 * Plays back a queue of scripted keys instead of a console. type appends characters. A kTimeout
 * entry stands for an expired timed wait, and its limit is added to waited_.
 */
#include "platform/console/headless_terminal.h"

namespace platform {

std::optional<int> HeadlessTerminal::read_key(double limit_seconds) {
  const bool timed = limit_seconds >= 0;
  // Every timed wait is counted, whether it returns a key or not.
  if (timed) ++timed_waits_;
  while (!keys_.empty()) {
    int k = keys_.front();
    keys_.pop_front();
    if (k == kTimeout) {
      if (timed) {
        waited_ += limit_seconds;
        return std::nullopt;
      }
      // A scripted timeout is skipped while the wait has no time limit.
      continue;
    }
    return k;
  }
  if (timed) {
    waited_ += limit_seconds;
    return std::nullopt;
  }
  // An empty queue ends a wait without limit with NoMoreKeys.
  throw NoMoreKeys();
}

void HeadlessTerminal::type(std::string_view text) {
  for (char ch : text) keys_.push_back(static_cast<unsigned char>(ch));
}

}  // namespace platform
