#include "platform/base/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

std::atomic<int> g_pending{0};
std::atomic<int> g_deferring{0};
std::atomic<void (*)()> g_last_resort{nullptr};

void on_end_signal(int sig) {
  int none = 0;
  if (g_pending.compare_exchange_strong(none, sig) || g_deferring.load() > 0) return;
  // A second signal while the first still waits, outside a write: end at once.
  if (void (*hook)() = g_last_resort.load()) hook();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void install_end_signals(void (*last_resort)()) {
  static bool installed = false;
  g_last_resort = last_resort;
  if (installed) return;
  installed = true;
  for (int sig : kEndSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. started under nohup: keep ignoring it
    struct sigaction sa {};
    sa.sa_handler = on_end_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a wait for a key returns to look at the signal
    sigaction(sig, &sa, nullptr);
  }
}

int pending_end_signal() { return g_pending.load(); }

void act_on_end_signal() {
  if (g_deferring.load() > 0) return;
  if (const int sig = g_pending.load()) throw EndSignal(sig);
}

void end_by_signal(int number) {
  ::signal(number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(number);
  std::_Exit(128 + number);
}

DeferEndSignals::DeferEndSignals() { ++g_deferring; }
DeferEndSignals::~DeferEndSignals() { --g_deferring; }

}  // namespace platform
