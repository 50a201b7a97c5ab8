#include "platform/base/own_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

// Six letters or digits for a temporary name.
std::string random_tag() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    unsigned long seed = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                         static_cast<unsigned long>(std::time(nullptr)) ^ (++counter * 40503u);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(seed);
      seed = seed * 6364136223846793005ul + 1442695040888963407ul;
      b ^= static_cast<unsigned char>(seed >> 33);
    }
  }
  std::string tag;
  for (unsigned char b : bytes) tag.push_back(kChars[b % (sizeof kChars - 1)]);
  return tag;
}

}  // namespace

StagedFile::~StagedFile() { discard(); }

bool StagedFile::create(const std::string& path) {
  discard();
  path_ = path;
  placed_ = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = path + "." + random_tag() + ".tmp";
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    fd_ = fd;
    temp_ = temp;
    removal_ = std::make_unique<RemoveOnSuddenEnd>(temp_.c_str());
    return true;
  }
  errno = EEXIST;
  return false;
}

bool StagedFile::put_in_place() {
  if (placed_) return true;
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return false;
  placed_ = true;
  removal_.reset();
  return true;
}

bool StagedFile::put_in_place_if_absent() {
  if (placed_) return true;
  if (!rename_no_replace(temp_, path_)) return false;
  placed_ = true;
  removal_.reset();
  return true;
}

void StagedFile::discard() {
  if (fd_ < 0) return;
  if (!placed_) ::unlink(temp_.c_str());
  removal_.reset();
  ::close(fd_);
  fd_ = -1;
}

int StagedFile::release() {
  if (!placed_) ::unlink(temp_.c_str());
  removal_.reset();
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool is_symlink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {

// Opens what stands under `path` when it is a regular file with one name, or creates it when
// nothing does: never through a link, never waiting (a FIFO or a device put there meanwhile
// is opened at once, and then let go). The descriptor; -1 with errno set when the open
// failed; -1 with errno 0 when something else stands under the name.
int open_if_own(const std::string& path, int flags) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !is_own_kind(st)) {
    errno = 0;
    return -1;
  }
  const int fd = ::open(path.c_str(),
                        (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    errno = ::lstat(path.c_str(), &st) == 0 && !is_own_kind(st) ? 0 : err;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !is_own_kind(st)) {
    ::close(fd);
    errno = 0;
    return -1;
  }
  // Emptied only now that it is known to be the program's own.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
      ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

int open_own_file(const std::string& path, int flags) {
  const int fd = open_if_own(path, flags);
  if (fd >= 0 || errno != 0) return fd;
  // Something else under the program's own name: a new file takes its place.
  StagedFile staged;
  if (!staged.create(path) || !staged.put_in_place()) return -1;
  const int own = staged.release();
  if ((flags & O_APPEND) && ::fcntl(own, F_SETFL, O_APPEND) != 0) {
    const int err = errno;
    ::close(own);
    errno = err;
    return -1;
  }
  return own;
}

bool rename_no_replace(const std::string& from, const std::string& to) {
  // A name with a NUL byte would reach the system cut short, naming another file.
  for (const std::string* name : {&from, &to})
    if (name->empty() || name->find('\0') != std::string::npos) return false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;  // EEXIST, ENOENT ...
  // A file system without that rename: a hard link is refused as well when `to` exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    const int err = errno;
    ::unlink(to.c_str());  // the link just made, so `from` alone still holds the file
    errno = err;
    return false;
  }
  return true;
}

}  // namespace platform
