#include "reports/listing_pictures.h"

#include <stdexcept>

namespace reports {

using platform::NumericPicture;

const NumericPicture& quantity_picture() {
  static const auto p = NumericPicture::parse("@E ##,###,###.##");
  return p;
}

const NumericPicture& rate_picture() {
  static const auto p = NumericPicture::parse("@E ###.##");
  return p;
}

const NumericPicture& printed_amount_picture() {
  static const auto p = NumericPicture::parse("@E ###,###,###,###,###.##");
  return p;
}

const NumericPicture& document_amount_picture() {
  static const auto p = NumericPicture::parse("@E ###,###,###,###.##");
  return p;
}

std::string_view LineNumbers::add(double value, const NumericPicture& picture) {
  const auto width = static_cast<std::size_t>(picture.width());
  if (width > room_.size() - used_) throw std::length_error("the numbers of a line do not fit");
  char* out = room_.data() + used_;
  platform::format_picture_to(value, picture, out);
  used_ += width;
  return {out, width};
}

}  // namespace reports
