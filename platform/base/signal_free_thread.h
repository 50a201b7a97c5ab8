// A thread of the program's own work (writing, sorting) that takes none of the signals the
// program acts on: they stay with the thread that runs the program, where they are acted on.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>
#include <utility>

#include "platform/base/end_signals.h"

namespace platform {

// The signals a worker thread blocks: the ending signals, and the terminal's resize
// (SIGWINCH) and stop key (SIGTSTP), which the console's handlers take on the program's
// thread; also SIGPIPE, so that a write into a pipe that no one reads fails there as a
// write error instead of ending the program. The signals of a fault (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) stay open: they reach the thread that caused
// them, its handler (the mapped copy's guard, platform/table/mapped_copy.h) or its default
// action, as on the program's own thread.
inline sigset_t worker_thread_signals() {
  sigset_t set;
  sigemptyset(&set);
  add_end_signals(set);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGPIPE);
  return set;
}

// Starts `body` on a new thread whose blocked signals are worker_thread_signals() (the mask
// it inherits); the caller's mask is put back at once. An empty thread (not joinable) when
// no thread can be had: the caller then does the work itself.
template <typename Body>
std::thread start_signal_free_thread(Body&& body) {
  const sigset_t blocked = worker_thread_signals();
  sigset_t caller;
  ::pthread_sigmask(SIG_SETMASK, &blocked, &caller);
  std::thread thread;
  try {
    thread = std::thread(std::forward<Body>(body));
  } catch (const std::system_error&) {
  }
  ::pthread_sigmask(SIG_SETMASK, &caller, nullptr);
  return thread;
}

}  // namespace platform
