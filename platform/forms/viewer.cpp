/*
 * Loads a text file's bytes, converts UTF-8 text to code page 437 with a nearest-character
 * fallback, and shows text in a scrolling window. view_text wraps the text once, then loops: it
 * redraws the visible rows, moves the first shown line according to the key, and clamps it so that
 * the last window is full whenever the text is longer than the window.
 */
#include "platform/forms/viewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/cp437.h"
#include "platform/base/text_wrap.h"
#include "platform/console/hidden_cursor.h"

namespace platform {
namespace {

// A character the code page lacks, as the nearest one it has: Latin letters without their
// accent, typographic dashes and quotes as plain ones; '?' for anything else.
char nearest_cp437(char32_t c) {
  static constexpr struct {
    char32_t from;
    char32_t to;
    char base;
  } kRanges[] = {
      {0xC0, 0xC5, 'A'},     {0xC8, 0xCB, 'E'},      {0xCC, 0xCF, 'I'},     {0xD2, 0xD6, 'O'},
      {0xD9, 0xDC, 'U'},     {0xE0, 0xE5, 'a'},      {0xE8, 0xEB, 'e'},     {0xEC, 0xEF, 'i'},
      {0xF2, 0xF6, 'o'},     {0xF9, 0xFC, 'u'},      {0xDD, 0xDD, 'Y'},     {0xFD, 0xFD, 'y'},
      {0x2010, 0x2015, '-'}, {0x2018, 0x201B, '\''}, {0x201C, 0x201F, '"'},
  };
  // Accented letters fall in runs of code points; 'ã' (U+00E3) lies in 0xE0–0xE5 and gives 'a',
  // and U+2013 lies in 0x2010–0x2015 and gives '-'.
  for (const auto& r : kRanges)
    if (c >= r.from && c <= r.to) return r.base;
  return '?';
}

}  // namespace

void view_text(Runtime& rt, int top, int left, int bottom, int right, std::string_view text,
               int line_length) {
  // The default width, right - left, is one less than the window width computed below.
  const std::vector<std::string> lines =
      wrap_text(text, line_length > 0 ? line_length : right - left);
  const int height = std::max(1, bottom - top + 1);
  const int width = std::max(0, right - left + 1);
  // With 30 lines in a 10-row window this is 20; with fewer lines than rows it is 0.
  const int last_top = std::max(0, static_cast<int>(lines.size()) - height);
  Screen& s = rt.screen;
  HiddenCursor hidden(s);
  int first = 0;
  while (true) {
    for (int r = 0; r < height; ++r) {
      const size_t i = static_cast<size_t>(first + r);
      std::string row = i < lines.size() ? lines[i] : std::string();
      // Padding to the full width overwrites what a longer earlier row left, and rows past the
      // text come out blank.
      row.resize(static_cast<size_t>(width), ' ');
      s.put(top + r, left, row);
    }
    // Any other key changes nothing, and the window is simply redrawn.
    switch (rt.keys.wait_interactive()) {
      case key::kEsc:
        return;
      case key::kUp:
        --first;
        break;
      case key::kDown:
        ++first;
        break;
      case key::kPgUp:
        first -= height;
        break;
      case key::kPgDn:
        first += height;
        break;
      case key::kHome:
        first = 0;
        break;
      case key::kEnd:
        first = last_top;
        break;
      default:
        break;
    }
    // Keeps Up at the top and PgDn near the end within 0..last_top.
    first = std::clamp(first, 0, last_top);
  }
}

std::optional<std::string> load_text_file(const std::filesystem::path& path) {
  // Opened without waiting, so that a FIFO or a device is let go at once, unread.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  bool failed = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
  // A failed stat or a non-regular file gives an empty buffer, so the read loop is skipped.
  std::string bytes(failed ? 0 : kMostTextBytes, '\0');
  std::size_t got = 0;
  while (!failed && got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    // Zero means end of file; a 300-byte file stops after its second read, with got at 300.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (failed) return std::nullopt;
  // Drops the unread part of the preallocated buffer.
  bytes.resize(got);
  return bytes;
}

std::string file_text_as_cp437(std::string_view bytes) {
  // Anything that is not UTF-8 with a multi-byte character passes through unchanged.
  if (!is_multibyte_utf8(bytes)) return std::string(bytes);
  return cp437_from_utf8(bytes, nearest_cp437);
}

}  // namespace platform
