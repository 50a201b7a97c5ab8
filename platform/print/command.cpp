#include "platform/print/command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/base/end_signals.h"

extern char** environ;

namespace platform {
namespace {

// A name with a NUL byte would reach the system cut short, naming another file.
bool usable_name(const std::string& name) {
  return !name.empty() && name.find('\0') == std::string::npos;
}

// Undoes the spawn attributes and file actions whatever way the spawn goes.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// How long a stopped program has to end after SIGTERM before it is killed.
constexpr int kStopGraceMs = 2000;

// The spawn settings that every started program gets: standard input from `input` (or
// /dev/null), output and errors to /dev/null, every signal at its default and none blocked,
// and the extra spawn flags.
void prepare(SpawnSetup& s, int input, short flags) {
  if (input >= 0)
    posix_spawn_file_actions_adddup2(&s.actions, input, 0);
  else
    posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&s.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&s.actions, 1, 2);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&s.attr, &all);
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setflags(
      &s.attr, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
}

std::vector<char*> argument_vector(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// A descriptor that becomes readable when the child ends, or -1 where the system has none.
int open_end_descriptor(pid_t pid) {
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  return fd < 0 ? -1 : static_cast<int>(fd);
}

// Waits for the child without limit, its wait status into `status`; -1 with errno set when
// it cannot be waited for.
int wait_for(pid_t pid, int& status) {
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return 0;
}

// Whether the child's whole process group has ended within `ms` milliseconds: the child
// itself (its status then taken; `reaped` tells) and every process it started in its group.
// A group keeps its number while any process is in it, so no other process can get it.
bool group_ended_within(pid_t pid, int end_fd, int ms, int& status, bool& reaped) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (!reaped) {
      const pid_t got = ::waitpid(pid, &status, WNOHANG);
      reaped = got == pid || (got < 0 && errno != EINTR);
    }
    if (reaped && ::kill(-pid, 0) != 0 && errno == ESRCH) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // The child's end descriptor stays readable once it is reaped: then only time passes.
    pollfd p{end_fd, POLLIN, 0};
    ::poll(&p, end_fd >= 0 && !reaped ? 1 : 0, static_cast<int>(std::min<long long>(left, 20)));
  }
}

// Ends the child's process group: SIGTERM (and SIGCONT, for one that was stopped), then
// SIGKILL for whatever of the group still runs once the grace time is over, whether the
// child itself ended or not (a helper it started may ignore SIGTERM); the child is waited
// for. Ending signals that arrive meanwhile wait, so nothing is left behind.
void stop(pid_t pid, int end_fd, int& status) {
  const DeferEndSignals until_reaped;
  ::kill(-pid, SIGTERM);
  ::kill(-pid, SIGCONT);
  bool reaped = false;
  if (group_ended_within(pid, end_fd, kStopGraceMs, status, reaped)) return;
  ::kill(-pid, SIGKILL);
  if (!reaped) wait_for(pid, status);
}

}  // namespace

bool rename_no_replace(const std::string& from, const std::string& to) {
  if (!usable_name(from) || !usable_name(to)) return false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;  // EEXIST, ENOENT ...
  // A file system without that rename: a hard link is refused as well when `to` exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    ::unlink(to.c_str());  // the link just made, so `from` alone still holds the file
    return false;
  }
  return true;
}

ProgramRun run_program(const std::vector<std::string>& argv, int input, const ProgramWatch& watch) {
  ProgramRun run;
  if (argv.empty()) {
    run.start_error = ENOENT;
    return run;
  }
  SpawnSetup s;
  prepare(s, input, POSIX_SPAWN_SETPGROUP);  // process group 0: a group of its own
  std::vector<char*> args = argument_vector(argv);
  pid_t pid = 0;
  run.start_error = posix_spawnp(&pid, args[0], &s.actions, &s.attr, args.data(), environ);
  if (run.start_error != 0) return run;
  if (!watch) {
    if (wait_for(pid, run.status) < 0) run.wait_error = errno;
    return run;
  }

  const int end_fd = open_end_descriptor(pid);
  try {
    for (;;) {
      const pid_t got = ::waitpid(pid, &run.status, WNOHANG);
      if (got == pid) break;
      if (got < 0 && errno != EINTR) {
        run.wait_error = errno;
        break;
      }
      if (got == 0 && !watch(end_fd)) {
        stop(pid, end_fd, run.status);
        run.stopped = true;
        break;
      }
    }
  } catch (...) {
    stop(pid, end_fd, run.status);
    if (end_fd >= 0) ::close(end_fd);
    throw;
  }
  if (end_fd >= 0) ::close(end_fd);
  return run;
}

OpenResult open_document(const std::string& opener, const std::string& document) {
  if (!usable_name(opener) || !usable_name(document)) return OpenResult::kNotStarted;
  // A name that begins with "-" would be read as an option of the opener.
  const std::string operand = document[0] == '-' ? "./" + document : document;
  const std::vector<std::string> argv{opener, operand};
  std::vector<char*> args = argument_vector(argv);
  // A session of its own, so the application it starts outlives this program's terminal.
  SpawnSetup s;
  prepare(s, -1, POSIX_SPAWN_SETSID);

  // The opener is started by a child that ends at once: the opener then belongs to the
  // system's reaper, and this program waits only for that child, never for the opener.
  const pid_t starter = ::fork();
  if (starter < 0) return OpenResult::kNotStarted;
  if (starter == 0) {
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &s.actions, &s.attr, args.data(), environ);
    ::_exit(rc == 0 ? 0 : 127);
  }
  int status = 0;
  if (wait_for(starter, status) < 0) return OpenResult::kNotStarted;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? OpenResult::kStarted
                                                       : OpenResult::kNotStarted;
}

}  // namespace platform
