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
  if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // A file system without that rename: a hard link is refused as well when the name is
    // taken.
    if (::link(temp_.c_str(), path_.c_str()) != 0) return false;
    ::unlink(temp_.c_str());
  }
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

int open_own_file(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != ELOOP || !is_symlink(path)) return fd;
  // A link under the program's own name: a new file takes its place.
  StagedFile staged;
  if (!staged.create(path) || !staged.put_in_place()) return -1;
  return staged.release();
}

}  // namespace platform
