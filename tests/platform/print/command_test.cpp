#include "platform/print/command.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/base/own_file.h"
#include "platform/base/signal_free_thread.h"
#include "tests/support/processes.h"
#include "tests/support/table_fixture.h"

namespace platform {
namespace {

using testing_support::InDirectory;
using testing_support::read_file;
using testing_support::TempFolder;

// Names that a shell would read as syntax, and bytes above 127 (code page 437 letters).
const char* const kOddNames[] = {
    "X a'b\"c.DBF", "X$(touch pwned).DBF", "X;rm -rf .;.DBF", "X*?[].DBF",
    "X`id`\\.DBF",  "-X00126.DBF",         "X\x80\xA0 1.DBF",
};

TEST(CommandRename, MovesTheFileAndNeverReplacesAnExistingOne) {
  TempFolder dir;
  InDirectory in(dir.path().string());
  dir.write("XA00126.DBF", "new listing");
  EXPECT_TRUE(rename_no_replace("XA00126.DBF", "XA00126.xls"));
  EXPECT_FALSE(std::filesystem::exists("XA00126.DBF"));
  EXPECT_EQ(read_file("XA00126.xls"), "new listing");

  // The target exists: both files stay as they are.
  dir.write("XA00126.DBF", "newer listing");
  EXPECT_FALSE(rename_no_replace("XA00126.DBF", "XA00126.xls"));
  EXPECT_EQ(read_file("XA00126.DBF"), "newer listing");
  EXPECT_EQ(read_file("XA00126.xls"), "new listing");

  // A missing source, a name with a NUL byte, a name onto itself: refused, nothing made.
  EXPECT_FALSE(rename_no_replace("nada.DBF", "nada.xls"));
  EXPECT_FALSE(std::filesystem::exists("nada.xls"));
  EXPECT_FALSE(rename_no_replace(std::string("XA00126.DBF\0x", 13), "outro.xls"));
  EXPECT_FALSE(std::filesystem::exists("outro.xls"));
  EXPECT_FALSE(rename_no_replace("XA00126.DBF", "XA00126.DBF"));
  EXPECT_EQ(read_file("XA00126.DBF"), "newer listing");
}

TEST(CommandRename, TakesEveryNameLiterally) {
  TempFolder dir;
  InDirectory in(dir.path().string());
  for (const std::string from : kOddNames) {
    SCOPED_TRACE(from);
    const std::string to = from.substr(0, from.size() - 4) + ".xls";
    dir.write(from, from);
    EXPECT_TRUE(rename_no_replace(from, to));
    EXPECT_EQ(read_file(to), from);
    EXPECT_FALSE(std::filesystem::exists(from));
  }
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}),
            static_cast<long>(std::size(kOddNames)));
}

// A small opener that records its arguments, one per line, and where its standard
// input, output and errors lead, into "record" (whole once it is there); then it exits
// with the given status.
std::string write_recorder(const TempFolder& dir, int exit_status) {
  const std::string path = dir.file("recorder");
  testing_support::write_file(path,
                              "#!/bin/sh\n"
                              "fds=\"$(for fd in 0 1 2; do readlink /proc/$$/fd/$fd; done)\"\n"
                              "out=\"$(dirname \"$0\")/record\"\n"
                              ": > \"$out.tmp\"\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                              "printf '%s\\n' \"$fds\" >> \"$out.tmp\"\n"
                              "mv \"$out.tmp\" \"$out\"\n"
                              "echo visible; echo also >&2\n"
                              "exit " +
                                  std::to_string(exit_status) + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// A script in the folder, made executable; gives its path.
std::string write_script(const TempFolder& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.file(name);
  testing_support::write_file(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(CommandOpen, StartsTheOpenerWithTheNameAsItsOneArgument) {
  TempFolder dir;
  InDirectory in(dir.path().string());
  const std::string opener = write_recorder(dir, 0);
  for (const std::string name : kOddNames) {
    SCOPED_TRACE(name);
    std::filesystem::remove(dir.file("record"));
    EXPECT_EQ(open_document(opener, name), OpenResult::kStarted);
    ASSERT_TRUE(
        testing_support::wait_until([&] { return std::filesystem::exists(dir.file("record")); }));
    const std::string shown = name[0] == '-' ? "./" + name : name;
    EXPECT_EQ(read_file(dir.file("record")), shown + "\n/dev/null\n/dev/null\n/dev/null\n");
  }
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// Started while another thread is at work, from a caller that blocks one signal and ignores
// another: the opener has every signal at its default and none blocked.
TEST(CommandOpen, TheOpenerStartsWithEverySignalAtItsDefault) {
  TempFolder dir;
  const std::string record = dir.file("record");
  const std::string opener = write_script(dir, "signals",
                                          "grep -E '^Sig(Blk|Ign)' /proc/$$/status > " + record +
                                              ".tmp\nmv " + record + ".tmp " + record + "\n");
  sigset_t usr1, caller;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr1, &caller), 0);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGUSR2, &ignore, &before);
  std::atomic<bool> done{false};
  std::thread worker = start_signal_free_thread([&] {
    while (!done) std::this_thread::yield();
  });
  const OpenResult started = open_document(opener, "anexod.doc");
  done = true;
  if (worker.joinable()) worker.join();
  ::sigaction(SIGUSR2, &before, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &caller, nullptr);

  EXPECT_EQ(started, OpenResult::kStarted);
  ASSERT_TRUE(testing_support::wait_until([&] { return std::filesystem::exists(record); }));
  EXPECT_EQ(read_file(record), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
  EXPECT_TRUE(testing_support::zombie_children().empty());
}

// The opener's own outcome is not looked at (it is not waited for); one that cannot be
// started at all is reported, not thrown.
TEST(CommandOpen, AMissingOpenerIsReportedNotThrown) {
  TempFolder dir;
  EXPECT_EQ(open_document(write_recorder(dir, 3), "XA00126.xls"), OpenResult::kStarted);
  EXPECT_EQ(open_document(dir.file("no-such-opener"), "XA00126.xls"), OpenResult::kNotStarted);
  EXPECT_EQ(open_document("tarnevio-no-such-opener", "XA00126.xls"), OpenResult::kNotStarted);
  EXPECT_EQ(open_document("", "XA00126.xls"), OpenResult::kNotStarted);
  EXPECT_TRUE(testing_support::zombie_children().empty());
}

// A viewer that stays in the foreground: the call comes back while it still runs, and it
// is no child of this process, so it leaves no zombie when it ends.
TEST(CommandOpen, AnOpenerThatNeverReturnsIsNotWaitedFor) {
  TempFolder dir;
  const std::string opener =
      write_script(dir, "viewer", "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 1000\n");
  EXPECT_EQ(open_document(opener, "anexod.doc"), OpenResult::kStarted);
  const int pid = testing_support::pid_in_file(dir.file("pid"));
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(testing_support::running(pid));
  char state = 0;
  int parent = 0;
  ASSERT_TRUE(testing_support::process_state(pid, state, parent));
  EXPECT_NE(parent, ::getpid());
  EXPECT_EQ(::getsid(pid), pid);  // a session of its own
  ::kill(pid, SIGKILL);
  EXPECT_TRUE(testing_support::wait_until([&] { return !testing_support::running(pid); }));
  EXPECT_TRUE(testing_support::zombie_children().empty());
}

// The watch is asked while the program runs: a program that ends by itself is waited for;
// one the watch stops is ended with SIGTERM, or killed when it ignores that, together with
// what it started (killed as well when that ignores SIGTERM, though the program itself has
// ended); a watch that throws stops it as well and passes the exception on.
TEST(CommandRun, TheWatchWaitsForTheProgramOrStopsIt) {
  TempFolder dir;
  // It ends once the watch was asked (ten seconds at most), however late it gets to run.
  const std::string asked_file = dir.file("asked");
  int asked = 0;
  const ProgramRun ends = run_program(
      {write_script(dir, "ends",
                    "i=0\nwhile [ ! -e " + asked_file +
                        " ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i + 1)); done\nexit 4\n")},
      -1, [&](int ended_fd) {
        if (++asked == 1) testing_support::write_file(asked_file, "");
        pollfd end{ended_fd, POLLIN, 0};
        ::poll(&end, ended_fd >= 0 ? 1 : 0, 20);
        return true;
      });
  EXPECT_EQ(ends.start_error, 0);
  EXPECT_FALSE(ends.stopped);
  EXPECT_TRUE(WIFEXITED(ends.status) && WEXITSTATUS(ends.status) == 4);
  EXPECT_GT(asked, 0);

  struct Case {
    const char* what;
    const char* trap;
    const char* sleeper;
    int ending_signal;
  };
  const Case cases[] = {
      {"honours SIGTERM", "", "sleep 1000", SIGTERM},
      {"ignores SIGTERM", "trap '' TERM\n", "sleep 1000", SIGKILL},
      {"its sleeper ignores SIGTERM", "", "(trap '' TERM; exec sleep 1000)", SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pids = dir.file(std::string("pids-") + std::to_string(&c - cases));
    // It starts a sleeper of its own and notes both numbers once its trap is set.
    const std::string script =
        write_script(dir, "stays",
                     std::string(c.trap) + c.sleeper + " &\necho \"$! $$\" > " + pids +
                         ".tmp\nmv " + pids + ".tmp " + pids + "\nwait\n");
    const ProgramRun run = run_program({script}, -1, [&](int) {
      return !std::filesystem::exists(pids);  // stopped once it is under way
    });
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.ending_signal);
    const int sleeper = std::stoi(read_file(pids));
    EXPECT_TRUE(testing_support::wait_until([&] { return !testing_support::running(sleeper); }));
    if (testing_support::running(sleeper)) ::kill(sleeper, SIGKILL);  // the test leaves none
  }

  const std::string marker = dir.file("thrown-pid");
  const std::string script =
      write_script(dir, "thrown", "echo $$ > " + marker + "\nexec sleep 1000\n");
  int pid = 0;
  EXPECT_THROW(run_program({script}, -1,
                           [&](int) -> bool {
                             pid = testing_support::pid_in_file(marker);
                             throw std::runtime_error("an ending signal");
                           }),
               std::runtime_error);
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(testing_support::running(pid));  // ended and waited for
  EXPECT_TRUE(testing_support::zombie_children().empty());
}

}  // namespace
}  // namespace platform
