#include "platform/console/headless_terminal.h"

#include <poll.h>

namespace platform {

std::optional<int> HeadlessTerminal::read_key(double limit_seconds) {
  const bool timed = limit_seconds >= 0;
  if (timed) ++timed_waits_;
  while (!keys_.empty()) {
    int k = keys_.front();
    keys_.pop_front();
    if (k == kTimeout) {
      if (timed) {
        waited_ += limit_seconds;
        return std::nullopt;
      }
      continue;
    }
    return k;
  }
  if (timed) {
    waited_ += limit_seconds;
    return std::nullopt;
  }
  throw NoMoreKeys();
}

std::optional<int> HeadlessTerminal::read_key_or_ready(int ready_fd, double limit_seconds) {
  if (!running_keys_.empty()) {
    const int k = running_keys_.front();
    running_keys_.pop_front();
    return k;
  }
  pollfd p{ready_fd, POLLIN, 0};
  ::poll(&p, ready_fd >= 0 ? 1 : 0, static_cast<int>(limit_seconds * 1000));
  return std::nullopt;
}

void HeadlessTerminal::type(std::string_view text) {
  for (char ch : text) keys_.push_back(static_cast<unsigned char>(ch));
}

}  // namespace platform
