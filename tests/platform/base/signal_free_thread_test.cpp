// A worker thread leaves the program's signals to the thread that acts on them, and takes
// the signals of its own faults itself.
#include "platform/base/signal_free_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

namespace platform {
namespace {

TEST(SignalFreeThread, BlocksTheProgramsSignalsAndLeavesTheFaultSignalsOpen) {
  // A caller with a fault signal and an unrelated one blocked: the worker takes neither
  // mask from it, and the caller's mask is as it was afterwards.
  sigset_t odd, caller;
  sigemptyset(&odd);
  sigaddset(&odd, SIGBUS);
  sigaddset(&odd, SIGUSR1);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &odd, &caller), 0);
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &before);

  sigset_t worker;
  sigemptyset(&worker);
  std::thread t = start_signal_free_thread([&] { ::pthread_sigmask(SIG_BLOCK, nullptr, &worker); });
  ASSERT_TRUE(t.joinable());
  t.join();
  sigset_t after;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &after);
  ::pthread_sigmask(SIG_SETMASK, &caller, nullptr);

  for (const int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGWINCH, SIGTSTP, SIGPIPE})
    EXPECT_TRUE(sigismember(&worker, sig)) << "blocked: " << sig;
  for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGUSR1})
    EXPECT_FALSE(sigismember(&worker, sig)) << "open: " << sig;
  for (int sig = 1; sig < NSIG; ++sig)
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << "caller's: " << sig;
}

}  // namespace
}  // namespace platform
