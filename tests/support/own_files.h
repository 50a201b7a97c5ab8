// Test helpers for the files the program makes: the names in a folder, a limit on the size
// of files that makes writes past it fail as a full disk does, and the error dialog's
// message among the screens shown.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/console/screen.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

// The names of the entries of the folder.
inline std::set<std::string> files_in(const TempFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.insert(entry.path().filename().string());
  return names;
}

// While one lives, a write that would take any file of this process past `bytes` fails
// (EFBIG), as on a full disk; the limit and the signal it raises come back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
  sighandler_t old_handler_ = SIG_DFL;
};

// The message rows of the error dialog (rows 10 to 12, columns 13 to 66) on the last screen
// shown at a wait that had the dialog's "Prosseguir"; empty when none had it.
inline std::string last_dialog_message(const std::vector<platform::Screen>& shown) {
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (it->text(14, 10, 60).find("Prosseguir") == std::string::npos) continue;
    return it->text(10, 13, 54) + it->text(11, 13, 54) + it->text(12, 13, 54);
  }
  return {};
}

}  // namespace testing_support
