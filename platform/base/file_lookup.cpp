/*
 * Resolves a name to a folder entry that matches it apart from ASCII case, scanning the name's
 * folder only when the exact name is missing. Every other byte, code page 437 letters included,
 * must match exactly.
 */
#include "platform/base/file_lookup.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace platform {
namespace {

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool same_file_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

std::string find_file(const std::string& name) {
  struct stat st {};
  // lstat is used, so a dangling symbolic link of the exact name still counts as present; an empty
  // name is returned unchanged.
  if (name.empty() || ::lstat(name.c_str(), &st) == 0) return name;
  const auto slash = name.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string best;
  std::error_code ec;
  // A folder that cannot be read, or an error during the scan, ends the scan and keeps the best
  // match found so far, or the name as given.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (same_file_name(entry, last) && (best.empty() || entry < best)) best = entry;
  }
  if (best.empty()) return name;
  return slash == std::string::npos ? best : name.substr(0, slash + 1) + best;
}

std::string current_folder() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : here.string();
}

std::string full_path(const std::string& name) {
  return (std::filesystem::path(current_folder()) / name).string();
}

}  // namespace platform
