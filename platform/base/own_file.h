// The files the program makes in the current directory (the listing files, the export table, the
// index files, the default printer file) are its own: never written through a symbolic link
// found under their names. A file that must be whole or absent is written under a temporary
// name beside its own and takes that name only once complete, so a stop half-way leaves the
// older file of that name as it was.
#pragma once

#include <memory>
#include <string>

#include "platform/base/end_signals.h"

namespace platform {

// A file in the making for `path`: a new file under a temporary name in the same folder
// ("<name>.<six letters or digits>.tmp"), created afresh, never through a link.
// put_in_place() gives it its own name; until then a file of that name stays as it was.
// Given up (destroyed before put_in_place(), or an end at once on a second signal), the
// temporary file is removed.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary file, open for reading and writing. False (errno set) on failure.
  bool create(const std::string& path);
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  bool in_place() const { return placed_; }

  // Renames the temporary file to its own name, replacing what stands there: a symbolic
  // link there is replaced itself, never followed. False (errno set) on failure; the
  // temporary file then stays, for another try or to be given up.
  bool put_in_place();
  // As put_in_place(), but only while no file (nor link) has the name: false with EEXIST
  // when one has.
  bool put_in_place_if_absent();
  // Removes the temporary file, unless it is in place, and closes the descriptor.
  void discard();
  // Hands the descriptor over to the caller, who closes it (a file not in place is removed
  // first).
  int release();

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool placed_ = false;
  std::unique_ptr<RemoveOnSuddenEnd> removal_;
};

// Whether a symbolic link stands under `path` (the link itself, not what it points at).
bool is_symlink(const std::string& path);

// Opens the program's own file `path` for writing with the open flags given (O_TRUNC or
// O_APPEND, O_CREAT ...): a symbolic link under the name, dangling or not, is replaced by a
// new empty file of its own, never followed. The descriptor, or -1 with errno set.
int open_own_file(const std::string& path, int flags);

}  // namespace platform
