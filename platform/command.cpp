#include "platform/command.h"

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

OpenResult open_document(const std::string& opener, const std::string& document) {
  if (!usable_name(opener) || !usable_name(document)) return OpenResult::kNotStarted;
  // A name that begins with "-" would be read as an option of the opener.
  const std::string operand = document[0] == '-' ? "./" + document : document;

  SpawnSetup s;
  posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&s.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&s.actions, 1, 2);
  // A session of its own: no controlling terminal, so it cannot draw on the console or
  // take keys, and the application it starts outlives this program's terminal.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&s.attr, &all);
  posix_spawnattr_setsigmask(&s.attr, &none);
  posix_spawnattr_setflags(&s.attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv{const_cast<char*>(opener.c_str()), const_cast<char*>(operand.c_str()),
                          nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, opener.c_str(), &s.actions, &s.attr, argv.data(), environ) != 0)
    return OpenResult::kNotStarted;

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return OpenResult::kFailed;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? OpenResult::kOpened : OpenResult::kFailed;
}

}  // namespace platform
