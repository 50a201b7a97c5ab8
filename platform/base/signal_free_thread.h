// A thread of the program's own work (writing, sorting) that takes none of the program's
// signals: they stay with the thread that runs the program, where they are acted on.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>
#include <utility>

namespace platform {

// Starts `body` on a new thread with every signal blocked (the mask it inherits); the
// caller's mask is put back at once. An empty thread (not joinable) when no thread can be
// had: the caller then does the work itself.
template <typename Body>
std::thread start_signal_free_thread(Body&& body) {
  sigset_t all, caller;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &caller);
  std::thread thread;
  try {
    thread = std::thread(std::forward<Body>(body));
  } catch (const std::system_error&) {
  }
  ::pthread_sigmask(SIG_SETMASK, &caller, nullptr);
  return thread;
}

}  // namespace platform
