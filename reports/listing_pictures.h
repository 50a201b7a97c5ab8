// The pictures of the numbers that the printed and the document listing show, parsed once:
// a listing writes them on every item line.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/forms/picture.h"

namespace reports {

// "@E ##,###,###.##": an item's quantity, in both listings.
const platform::NumericPicture& quantity_picture();
// "@E ###.##": an item's overhead rate, in both listings.
const platform::NumericPicture& rate_picture();
// "@E ###,###,###,###,###.##": the printed listing's prices, item totals and total lines.
const platform::NumericPicture& printed_amount_picture();
// "@E ###,###,###,###.##": the document listing's prices, item totals and total lines.
const platform::NumericPicture& document_amount_picture();

// The numbers of one line, each formatted under its picture into the next bytes of a room
// of its own: a line built on every row without allocating. The texts stay valid until
// clear().
class LineNumbers {
 public:
  // The value under the picture. Throws std::length_error when the room is full (the
  // listings' lines need a fraction of it).
  std::string_view add(double value, const platform::NumericPicture& picture) {
    const auto width = static_cast<std::size_t>(picture.width());
    if (width > room_.size() - used_) full();
    char* out = room_.data() + used_;
    platform::format_picture_to(value, picture, out);
    used_ += width;
    return {out, width};
  }
  void clear() { used_ = 0; }

 private:
  [[noreturn]] static void full();

  std::array<char, 256> room_;
  std::size_t used_ = 0;
};

}  // namespace reports
