// Breaking a text into the lines a window of a given width shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The screen lines of a text wrapped at `width` characters: line ends are CR LF, LF or CR;
// a tab advances to the next multiple of 8 columns; a line too long breaks at its last blank
// within the width (the blank is dropped), or, when it has none there, after `width`
// characters.
std::vector<std::string> wrap_text(std::string_view text, int width);

}  // namespace platform
