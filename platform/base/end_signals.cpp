#include "platform/base/end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

std::atomic<int> g_pending{0};
std::atomic<int> g_deferring{0};
std::atomic<void (*)()> g_last_resort{nullptr};

// The files to remove on an end at once: a slot is free (0), being filled (1),
// or holds a path (2). The handler reads only slots that hold one.
struct RemovalSlot {
  std::atomic<int> state{0};
  char path[4096];
};
RemovalSlot g_removals[8];

void remove_registered_files() {
  for (RemovalSlot& slot : g_removals)
    if (slot.state.load() == 2) ::unlink(slot.path);
}

void on_end_signal(int sig) {
  int none = 0;
  if (g_pending.compare_exchange_strong(none, sig) || g_deferring.load() > 0) return;
  // A second signal while the first still waits, outside a write: end at once.
  if (void (*hook)() = g_last_resort.load()) hook();
  remove_registered_files();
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

void act_on_end_signal() {
  if (g_deferring.load() > 0) return;
  if (const int sig = g_pending.load()) throw EndSignal(sig);
}

void add_end_signals(sigset_t& set) {
  for (int sig : kEndSignals) sigaddset(&set, sig);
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

RemoveOnSuddenEnd::RemoveOnSuddenEnd(const char* path) {
  const std::size_t n = std::strlen(path);
  if (n >= sizeof(RemovalSlot::path)) return;
  for (int i = 0; i < static_cast<int>(std::size(g_removals)); ++i) {
    int free = 0;
    if (!g_removals[i].state.compare_exchange_strong(free, 1)) continue;
    std::memcpy(g_removals[i].path, path, n + 1);
    g_removals[i].state.store(2);
    slot_ = i;
    return;
  }
}

RemoveOnSuddenEnd::~RemoveOnSuddenEnd() {
  if (slot_ < 0) return;
  g_removals[slot_].state.store(0);
}

DeferEndSignals::DeferEndSignals() { ++g_deferring; }
DeferEndSignals::~DeferEndSignals() { --g_deferring; }

}  // namespace platform
