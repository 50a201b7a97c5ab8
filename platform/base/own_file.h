// The files the program makes in the current directory (the listing files, the export table, the
// index files, the default printer file) are its own: a name of theirs stands for a file of
// the program's own only while it is a regular file with that one name. Anything else found
// under it (a symbolic link, a second name of another file, a FIFO, a device, a socket, a
// folder) is never opened for writing, never waited on: it is replaced by a new file (a
// folder cannot be, and the replacement fails). A file that must be whole or absent is
// written under a temporary name beside its own and takes that name only once complete, so
// a stop half-way leaves the older file of that name as it was.
#pragma once

#include <sys/stat.h>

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
  // link, a second name of another file or a FIFO there is replaced itself, never followed
  // nor written; a folder there is not (EISDIR). False (errno set) on failure; the temporary
  // file then stays, for another try or to be given up.
  bool put_in_place();
  // As put_in_place(), but only while nothing has the name: false with EEXIST when
  // something has (rename_no_replace()).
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

// Whether what lstat() or fstat() found may be taken as a file of the program's own: a
// regular file with one name.
inline bool is_own_kind(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

// Opens the program's own file `path` with the open flags given (O_WRONLY or O_RDWR, O_CREAT,
// O_TRUNC or O_APPEND): a regular file with one name under it is opened (emptied only once
// it is known to be one); anything else there (a symbolic link, dangling or not, a second
// name of another file, a FIFO, a device, a socket) is replaced by a new empty file of its
// own, and what it was or led to is left as it was; the open never waits. A folder under
// the name fails with EISDIR. The descriptor, or -1 with errno set.
int open_own_file(const std::string& path, int flags);

// Gives the file `from` the name `to`. Whatever has the name `to` is never replaced (nor
// removed): the rename is then refused and `from` keeps its name. Also refused when `from` is
// missing or the file system can do no rename that is safe against replacing (without the
// rename that refuses by itself, a hard link is made and the old name removed). True when
// `from` now bears the name `to`.
bool rename_no_replace(const std::string& from, const std::string& to);

}  // namespace platform
