// Which file a descriptor stands for: its device and inode, the same through every name and
// every descriptor of that file.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace platform {

struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

inline FileId file_id_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// False when the descriptor cannot be looked at (closed, or -1).
inline bool file_id_of(int fd, FileId& out) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  out = file_id_of(st);
  return true;
}

}  // namespace platform
