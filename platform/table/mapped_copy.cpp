#include "platform/table/mapped_copy.h"

#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// The copy under way on this thread, if any: a bus error inside it goes back to its start.
// Volatile, so that setting it around the copy is never dropped as unread.
thread_local sigjmp_buf* volatile copy_in_progress = nullptr;

void on_bus_error(int sig, siginfo_t*, void*) {
  if (copy_in_progress != nullptr) siglongjmp(*copy_in_progress, 1);
  // A bus error anywhere else is a fault of the program: end as without the handler.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install_handler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
  });
}

}  // namespace

bool copy_from_mapping(const char* mapping, const MappedPiece* pieces, std::size_t count,
                       std::size_t length) {
  install_handler();
  sigjmp_buf start;
  if (sigsetjmp(start, 1) != 0) {
    copy_in_progress = nullptr;
    return false;
  }
  copy_in_progress = &start;
  for (std::size_t i = 0; i < count; ++i)
    std::memcpy(pieces[i].to, mapping + pieces[i].offset, length);
  copy_in_progress = nullptr;
  return true;
}

}  // namespace platform
