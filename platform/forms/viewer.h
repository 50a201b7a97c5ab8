// The read-only text viewer, and loading a whole text file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text_wrap.h"
#include "platform/run/runtime.h"

namespace platform {

// Shows code page 437 text read-only in the window rows top..bottom, columns left..right,
// in the standard colour, its lines wrapped at `line_length` characters (0: right - left,
// which leaves the window's last column blank). Up/Down move one line, PgUp/PgDn one
// window, Home and End go to the first line and to the last window; Esc closes the viewer.
// Bound keys (F1) run their routine and the viewer goes on where it was. The window is left
// as last drawn; the caller restores what it covered.
void view_text(Runtime& rt, int top, int left, int bottom, int right, std::string_view text,
               int line_length = 0);

// The most bytes of a text file that load_text_file() reads: more than anyone pages through
// in the viewer (some 15 000 lines of 76 characters).
inline constexpr std::size_t kMostTextBytes = 1 << 20;

// The file's bytes, at most kMostTextBytes of them (the rest is not read), or nullopt when it
// cannot be read or is not a regular file (a folder, a FIFO, a device): such a file is never
// waited on.
std::optional<std::string> load_text_file(const std::filesystem::path& path);

// A text file's bytes as code page 437: a file written in UTF-8 (valid UTF-8 with at least
// one multi-byte character) is converted, a character the code page lacks becoming the
// nearest it has ("ã" gives "a", "–" gives "-") or '?'; anything else is taken as code page
// 437 already.
std::string file_text_as_cp437(std::string_view bytes);

}  // namespace platform
