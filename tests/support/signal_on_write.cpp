// Test helper, preloaded into the real program (LD_PRELOAD): the first write to a file whose
// bytes hold the text in TARNEVIO_SIGNAL_ON_WRITE is done, and then the process is sent
// SIGTERM twice, so that the signals land in the middle of a write of many rows, at a known
// point (the second one, sent once the first was taken, would end a program at once that
// did not defer it there).
// Every write after it is slowed by TARNEVIO_SLOW_WRITE_MS milliseconds. Positioned writes
// (the tables) and plain writes to regular files (the listing files) are watched; the
// terminal's writes are not.
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);

std::atomic<bool> g_fired{false};

// Waits (a few seconds at most) until no SIGTERM waits to be taken: one sent from a thread
// that blocks it (a background writer) is taken by another thread a little later, and a
// second one sent meanwhile would merge with it. A moment more lets its handler run where
// it runs late (under a thread sanitizer).
void wait_until_taken() {
  for (int i = 0; i < 20000; ++i) {
    sigset_t pending;
    if (::sigpending(&pending) != 0 || !sigismember(&pending, SIGTERM)) break;
    ::usleep(100);
  }
  ::usleep(20000);
}

// Sends the two signals, once, when the bytes written hold the marker text.
void signal_if_marked(const void* buf, size_t n) {
  const char* marker = std::getenv("TARNEVIO_SIGNAL_ON_WRITE");
  if (marker && *marker && ::memmem(buf, n, marker, std::strlen(marker)) != nullptr) {
    g_fired = true;
    ::kill(::getpid(), SIGTERM);
    wait_until_taken();
    ::kill(::getpid(), SIGTERM);
  }
}

ssize_t write_then_signal(PwriteFn real, int fd, const void* buf, size_t n, off_t offset) {
  const ssize_t put = real(fd, buf, n, offset);
  if (g_fired) {
    if (const char* ms = std::getenv("TARNEVIO_SLOW_WRITE_MS")) ::usleep(1000u * std::atoi(ms));
    return put;
  }
  signal_if_marked(buf, n);
  return put;
}

using WriteFn = ssize_t (*)(int, const void*, size_t);

ssize_t plain_write_then_signal(WriteFn real, int fd, const void* buf, size_t n) {
  struct stat st {};
  if (g_fired || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return real(fd, buf, n);
  const ssize_t put = real(fd, buf, n);
  signal_if_marked(buf, n);
  return put;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  static const auto real = reinterpret_cast<WriteFn>(::dlsym(RTLD_NEXT, "write"));
  return plain_write_then_signal(real, fd, buf, n);
}

extern "C" ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  static const auto real = reinterpret_cast<PwriteFn>(::dlsym(RTLD_NEXT, "pwrite"));
  return write_then_signal(real, fd, buf, n, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
  static const auto real = reinterpret_cast<PwriteFn>(::dlsym(RTLD_NEXT, "pwrite64"));
  return write_then_signal(real, fd, buf, n, offset);
}
