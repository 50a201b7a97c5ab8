#include "platform/print/command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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

ProgramRun run_program(const std::vector<std::string>& argv, int input, bool own_session) {
  ProgramRun run;
  if (argv.empty()) {
    run.start_error = ENOENT;
    return run;
  }
  SpawnSetup s;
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
  posix_spawnattr_setflags(&s.attr, static_cast<short>((own_session ? POSIX_SPAWN_SETSID : 0) |
                                                       POSIX_SPAWN_SETSIGDEF |
                                                       POSIX_SPAWN_SETSIGMASK));

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  run.start_error = posix_spawnp(&pid, args[0], &s.actions, &s.attr, args.data(), environ);
  if (run.start_error != 0) return run;
  while (::waitpid(pid, &run.status, 0) < 0) {
    if (errno != EINTR) {
      run.wait_error = errno;
      break;
    }
  }
  return run;
}

OpenResult open_document(const std::string& opener, const std::string& document) {
  if (!usable_name(opener) || !usable_name(document)) return OpenResult::kNotStarted;
  // A name that begins with "-" would be read as an option of the opener.
  const std::string operand = document[0] == '-' ? "./" + document : document;
  // A session of its own, so the application it starts outlives this program's terminal.
  const ProgramRun run = run_program({opener, operand}, -1, true);
  if (run.start_error != 0) return OpenResult::kNotStarted;
  if (run.wait_error != 0) return OpenResult::kFailed;
  return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 ? OpenResult::kOpened
                                                               : OpenResult::kFailed;
}

}  // namespace platform
