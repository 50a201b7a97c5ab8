#include "platform/print/print_target.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "platform/base/failures.h"
#include "platform/base/signal_free_thread.h"
#include "tests/support/own_files.h"
#include "tests/support/processes.h"
#include "tests/support/table_fixture.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

using testing_support::FileSizeLimit;
using testing_support::read_file;
using testing_support::TempFolder;

// Lines of many lengths, each numbered, so that a byte lost, doubled or out of order shows.
std::string listing_bytes(int lines) {
  std::string bytes;
  for (int i = 0; i < lines; ++i)
    bytes += std::to_string(i) + std::string(i % 97, static_cast<char>('a' + i % 26)) + "\r\n";
  return bytes;
}

// The kinds of target, each opened in the folder; delivered() is what reached the file or
// the print command.
enum class Kind { kFile, kListingFile, kCommand };

struct Target {
  Target(const TempFolder& folder, Kind kind) : kind_(kind), path_(folder.file("saida.prn")) {
    std::string spec = path_;
    if (kind == Kind::kCommand) {
      const std::string job = folder.file("job.sh");
      folder.write("job.sh", "#!/bin/sh\ncat > " + path_ + "\n");
      ::chmod(job.c_str(), 0755);
      spec = "|" + job;
    }
    target = open_print_target(spec, "SAIDA", false,
                               kind == Kind::kListingFile ? TargetFile::kListing
                                                          : TargetFile::kAsNamed);
  }
  std::string delivered() const { return read_file(path_); }
  bool named() const { return std::filesystem::exists(path_); }

  Kind kind_;
  std::string path_;
  std::unique_ptr<PrintTarget> target;
};

const Kind kKinds[] = {Kind::kFile, Kind::kListingFile, Kind::kCommand};

// Puts the listing line by line, as the printer channel does: put(), then flush_if_full().
// A failure is handed to `on_failure` (which makes the same call again), or passed on.
template <typename OnFailure>
void put_lines(PrintTarget& t, const std::string& bytes, OnFailure on_failure) {
  ASSERT_EQ(bytes.back(), '\n');
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at) + 1;
    t.put(std::string_view(bytes).substr(at, end - at));
    at = end;
    try {
      t.flush_if_full();
    } catch (const CreateError& e) {
      on_failure(e);
    }
  }
}

void put_lines(PrintTarget& t, const std::string& bytes) {
  put_lines(t, bytes, [](const CreateError& e) { throw e; });
}

TEST(PrintTarget, AListingOfManyBuffersArrivesByteForByteInOrder) {
  const std::string bytes = listing_bytes(40000);  // about 2.3 MB: many buffers
  for (const Kind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    TempFolder folder;
    Target t(folder, kind);
    put_lines(*t.target, bytes);
    // A listing file has no name, and a command has not run, before the listing ends.
    EXPECT_EQ(t.named(), kind == Kind::kFile);
    t.target->end_listing();
    EXPECT_TRUE(t.delivered() == bytes) << "size " << t.delivered().size();
    // The next listing follows on the file; a command gets it as a job of its own.
    const std::string next = listing_bytes(6000);
    put_lines(*t.target, next);
    t.target->end_listing();
    const std::string second = kind == Kind::kCommand ? next : bytes + next;
    EXPECT_TRUE(t.delivered() == second) << "size " << t.delivered().size();
  }
}

// A write that fails (the file may grow no further, as on a full disk) is reported by a
// later flush_if_full() or by end_listing(), naming the target; once the cause is gone, the
// same call again (Retry) delivers every byte in order.
TEST(PrintTarget, AFailedWriteIsReportedLaterAndRetryLosesNothing) {
  const std::string bytes = listing_bytes(30000);  // about 1.7 MB
  struct Case {
    const char* what;
    std::size_t limit;
    bool at_end;  // the failure comes at end_listing()
  } const cases[] = {
      {"a buffer in the middle", 600000, false},
      {"the last bytes", bytes.size() - 100, true},
  };
  for (const Kind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " + c.what);
      TempFolder folder;
      Target t(folder, kind);
      auto full = std::make_unique<FileSizeLimit>(c.limit);
      int failures = 0;
      put_lines(*t.target, bytes, [&](const CreateError& e) {
        ++failures;
        EXPECT_NE(std::string(e.what()).find("SAIDA"), std::string::npos) << e.what();
        if (kind == Kind::kFile) {
          // What reached the file is the listing's start, up to the limit.
          const std::string got = t.delivered();
          EXPECT_EQ(got.size(), c.limit);
          EXPECT_TRUE(bytes.compare(0, got.size(), got) == 0);
        }
        EXPECT_THROW(t.target->flush_if_full(), CreateError);  // the cause still there
        full.reset();
        t.target->flush_if_full();
      });
      EXPECT_EQ(failures, c.at_end ? 0 : 1);
      if (c.at_end) {
        EXPECT_THROW(t.target->end_listing(), CreateError);
        EXPECT_THROW(t.target->end_listing(), CreateError);
        EXPECT_EQ(t.named(), kind == Kind::kFile);  // a listing file not yet in place
        full.reset();
      }
      t.target->end_listing();
      EXPECT_TRUE(t.delivered() == bytes) << "size " << t.delivered().size();
    }
  }
}

// discard() waits for the write in flight, so nothing of the given-up listing reaches the
// target after it: a print job starts afresh, a listing file is removed and the older file
// of its name stays as it was.
TEST(PrintTarget, DiscardLeavesNoWriteInFlight) {
  const std::string bytes = listing_bytes(30000);
  {
    TempFolder folder;
    Target t(folder, Kind::kCommand);
    put_lines(*t.target, bytes);
    t.target->discard();
    put_lines(*t.target, "segunda\r\n");
    t.target->end_listing();
    EXPECT_EQ(t.delivered(), "segunda\r\n");
  }
  {
    TempFolder folder;
    folder.write("saida.prn", "older");
    Target t(folder, Kind::kListingFile);
    put_lines(*t.target, bytes);
    t.target->discard();
    put_lines(*t.target, bytes);
    t.target->end_listing();
    t.target.reset();
    EXPECT_EQ(t.delivered(), "older");
    EXPECT_EQ(testing_support::files_in(folder), std::set<std::string>{"saida.prn"});
  }
  {
    // A device that takes the bytes slowly (a pipe read only later): the buffer handed over
    // is still being written when the listing is given up. It is written whole; what was
    // still buffered is dropped; later bytes follow it.
    TempFolder folder;
    const std::string fifo = folder.file("saida.prn");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETFL, 0);
    std::unique_ptr<PrintTarget> t = open_print_target(fifo, "SAIDA", false);
    const std::string handed(600000, 'h');  // a full buffer, more than the pipe holds
    t->put(handed);
    t->flush_if_full();
    t->put("dropped");
    std::string got;
    std::thread drain([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      char chunk[8192];
      ssize_t n;
      while ((n = ::read(reader, chunk, sizeof chunk)) > 0) got.append(chunk, n);
    });
    t->discard();
    t->put("after");
    t->end_listing();
    t.reset();  // the pipe's writing end closes: the reader sees its end
    drain.join();
    ::close(reader);
    EXPECT_TRUE(got == handed + "after") << "size " << got.size();
  }
}

// The threads of this process, by id.
std::set<std::string> tasks() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.insert(entry.path().filename().string());
  return ids;
}

// The blocked-signal mask of a thread, as /proc shows it.
unsigned long long blocked_signals(const std::string& task) {
  std::ifstream status("/proc/self/task/" + task + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

// Whether every thread of `now` was among `before` (a thread joined may stay listed a short
// while after, until the system has let it go).
bool no_thread_added(const std::set<std::string>& before, const std::set<std::string>& now) {
  return std::includes(before.begin(), before.end(), now.begin(), now.end());
}

// The writer's thread takes none of the signals the program acts on (they reach the thread
// that makes the listing, as before) but the signals of its own faults, leaves the caller's
// mask alone and is gone once the listing ends, so that a print command starts with no
// other thread at work.
TEST(PrintTarget, TheWriterThreadBlocksTheProgramsSignalsAndEndsWithTheListing) {
  for (const Kind kind : {Kind::kFile, Kind::kCommand}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TempFolder folder;
    Target t(folder, kind);
    // A first listing, so that threads of the test's own runtime (a sanitizer's) have
    // started before the count.
    put_lines(*t.target, listing_bytes(10000));
    t.target->end_listing();
    const std::string self = std::to_string(::getpid());
    const unsigned long long caller_mask = blocked_signals(self);
    const std::set<std::string> before = tasks();
    put_lines(*t.target, listing_bytes(10000));
    std::set<std::string> added;
    for (const std::string& id : tasks())
      if (!before.count(id)) added.insert(id);
    ASSERT_EQ(added.size(), 1u);
    const unsigned long long mask = blocked_signals(*added.begin());
    const sigset_t expected = worker_thread_signals();
    for (int sig = 1; sig < 32; ++sig)
      if (sig != SIGKILL && sig != SIGSTOP) {
        EXPECT_EQ(mask >> (sig - 1) & 1, sigismember(&expected, sig) == 1 ? 1u : 0u) << sig;
      }
    for (const int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) EXPECT_TRUE(mask >> (sig - 1) & 1);
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE}) EXPECT_FALSE(mask >> (sig - 1) & 1);
    EXPECT_EQ(blocked_signals(self), caller_mask);
    t.target->end_listing();
    EXPECT_TRUE(testing_support::wait_until([&] { return no_thread_added(before, tasks()); }));
  }
}

}  // namespace
}  // namespace platform
