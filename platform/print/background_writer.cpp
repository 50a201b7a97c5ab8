#include "platform/print/background_writer.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/base/signal_free_thread.h"

namespace platform {
namespace {

// Writes the whole buffer to the descriptor; what was written leaves the buffer, so a failed
// write can be tried again with the rest. A write that takes nothing is a full disk.
bool drain(int fd, std::string& buffer, int& err) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      err = n == 0 ? ENOSPC : errno;
      buffer.erase(0, done);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer.clear();
  return true;
}

}  // namespace

BackgroundWriter::~BackgroundWriter() { stop(); }

bool BackgroundWriter::hand_over(std::string& buffer, int& err) {
  wait_idle();
  if (!write_failed_rest(err)) return false;
  if (!thread_.joinable()) {
    thread_ = start_signal_free_thread([this] { run(); });
    if (!thread_.joinable()) return drain(fd_, buffer, err);
  }
  {
    const std::lock_guard lock(mutex_);
    back_.swap(buffer);  // `buffer` gets the empty storage of the last write
    busy_ = true;
  }
  wake_.notify_one();
  return true;
}

bool BackgroundWriter::write_all(std::string& rest, int& err) {
  stop();
  return write_failed_rest(err) && drain(fd_, rest, err);
}

void BackgroundWriter::drop() {
  stop();
  back_.clear();
  failed_ = 0;
}

void BackgroundWriter::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !busy_; });
}

void BackgroundWriter::stop() {
  if (!thread_.joinable()) return;
  wait_idle();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  stopping_ = false;
}

bool BackgroundWriter::write_failed_rest(int& err) {
  // Only called while the thread is idle (or gone): back_ and failed_ are this thread's.
  if (failed_ == 0) return true;
  if (!drain(fd_, back_, err)) return false;
  failed_ = 0;
  return true;
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return busy_ || stopping_; });
    if (!busy_) return;
    lock.unlock();
    int err = 0;
    const bool written = drain(fd_, back_, err);
    lock.lock();
    failed_ = written ? 0 : err;
    busy_ = false;
    idle_.notify_one();
  }
}

}  // namespace platform
