// Writes a print target's full buffers to its descriptor on a thread of its own, so that the
// listing goes on making the next buffer while the last one is written.
//
// At most one buffer is being written at a time, besides the one being filled: memory stays
// at two buffers. Bytes reach the descriptor in the order they were handed over. A write
// that fails keeps its unwritten rest here; the next hand_over() or write_all() first tries
// that rest again, on the calling thread, and only then goes on, so nothing is lost or put
// out of order and a failed call may simply be made again.
//
// The thread starts at the first hand-off, with the signals the program acts on blocked in
// it (platform/base/signal_free_thread.h: they reach its main thread only), and ends at
// write_all() and drop(): between listings the process has no other thread, and nothing is
// written while a program is started.
// The descriptor is not owned.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class BackgroundWriter {
 public:
  explicit BackgroundWriter(int fd) : fd_(fd) {}
  // Waits for the write in flight; a failed write's rest is lost.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Takes the bytes of `buffer` to be written in the background; `buffer` comes back empty.
  // Waits only while the previous hand-off is still being written. False (errno value in
  // `err`) when the previous write failed and its rest fails again here: `buffer` is then
  // left as it was.
  bool hand_over(std::string& buffer, int& err);
  // Writes everything handed over and then `rest`, on the calling thread, once the writer
  // is done; the thread ends. False (errno value in `err`) on failure: what was not written
  // is kept (the unwritten tail of `rest` stays in it) for the same call again.
  bool write_all(std::string& rest, int& err);
  // Waits for the write in flight and gives up what a failed write left; the thread ends.
  void drop();

 private:
  void wait_idle();
  void stop();
  // Writes the rest of a failed write here; true once nothing is left over.
  bool write_failed_rest(int& err);
  void run();

  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;  // the thread has work, or is to end
  std::condition_variable idle_;  // the thread finished a write
  std::string back_;  // the bytes being written; while not busy_, what a failed write left
  int failed_ = 0;    // errno of the last background write when it failed, else 0
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
