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
#include <cstdlib>
#include <string_view>
#include <utility>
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

// A descriptor closed when it goes out of scope (unless taken: -1).
struct FdCloser {
  int fd = -1;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens `path` on a descriptor above the standard three, closed on exec; -1 on failure.
int open_above_standard(const char* path, int flags) {
  const int fd = ::open(path, flags | O_CLOEXEC);
  if (fd < 0 || fd > 2) return fd;
  const int above = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return above;
}

// What the opener's process needs, all made before the fork.
struct OpenerStart {
  std::vector<char*> args;          // its argument vector, ending in nullptr
  std::vector<const char*> paths;   // program_paths(), ending in nullptr
  int null_in = -1, null_out = -1;  // /dev/null, to read and to write
  int report = -1;                  // where a failure to start is written (closed on exec)
  sigset_t no_signals;
};

// A second fork in the child of a fork: the call that is sound there where the system has
// it (no fork handlers run), else fork().
pid_t fork_in_child() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  return ::_Fork();
#else
  return ::fork();
#endif
}

// In the opener's process, right after the fork: only async-signal-safe calls. A session of
// its own (so the application it starts outlives this program's terminal), /dev/null for
// its standard input, output and errors, every signal at its default and none blocked;
// then the program, tried at each of its paths as a lookup on PATH would. Never returns:
// on failure the reason goes to the report and the process ends.
[[noreturn]] void start_opener(const OpenerStart& start) {
  ::setsid();
  ::dup2(start.null_in, 0);  // the copies are kept across exec
  ::dup2(start.null_out, 1);
  ::dup2(start.null_out, 2);
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &by_default, nullptr);
  ::sigprocmask(SIG_SETMASK, &start.no_signals, nullptr);
  int failure = ENOENT;
  bool denied = false;
  for (const char* const* path = start.paths.data(); *path != nullptr; ++path) {
    ::execve(*path, start.args.data(), environ);
    denied = denied || errno == EACCES;
    failure = errno;
    if (errno != ENOENT && errno != ENOTDIR && errno != EACCES) break;
  }
  if (denied) failure = EACCES;
  ssize_t ignored = ::write(start.report, &failure, sizeof failure);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

std::vector<std::string> program_paths(const std::string& name) {
  if (name.find('/') != std::string::npos) return {name};
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/bin:/usr/bin";
  std::vector<std::string> paths;
  for (;;) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    paths.push_back((dir.empty() ? std::string(".") : std::string(dir)) + "/" + name);
    if (colon == std::string_view::npos) return paths;
    dirs.remove_prefix(colon + 1);
  }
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
  const std::vector<std::string> paths = program_paths(opener);
  OpenerStart start;
  start.args = argument_vector(argv);
  for (const std::string& p : paths) start.paths.push_back(p.c_str());
  start.paths.push_back(nullptr);
  FdCloser null_in{open_above_standard("/dev/null", O_RDONLY)};
  FdCloser null_out{open_above_standard("/dev/null", O_WRONLY)};
  int report[2];
  if (null_in.fd < 0 || null_out.fd < 0 || ::pipe2(report, O_CLOEXEC) != 0)
    return OpenResult::kNotStarted;
  FdCloser report_read{report[0]};
  FdCloser report_write{report[1]};
  start.null_in = null_in.fd;
  start.null_out = null_out.fd;
  start.report = report_write.fd;
  sigemptyset(&start.no_signals);

  // The opener is started by a child that ends at once: the opener then belongs to the
  // system's reaper, and this program waits only for that child, never for the opener.
  // Other threads may run here, so after fork() the children only make calls that are
  // sound in a copy of a program with threads; everything else was made above.
  const pid_t starter = ::fork();
  if (starter < 0) return OpenResult::kNotStarted;
  if (starter == 0) {
    const pid_t pid = fork_in_child();
    if (pid == 0) start_opener(start);
    ::_exit(pid < 0 ? 127 : 0);
  }
  ::close(std::exchange(report_write.fd, -1));
  int status = 0;
  if (wait_for(starter, status) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return OpenResult::kNotStarted;
  // The opener's copy of the report closes when its program takes over: nothing read then.
  // Else it reports why the program could not be started.
  int failure = 0;
  ssize_t got;
  while ((got = ::read(report_read.fd, &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  return got == 0 ? OpenResult::kStarted : OpenResult::kNotStarted;
}

}  // namespace platform
