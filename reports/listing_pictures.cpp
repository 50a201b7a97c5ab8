/*
 * Parses each listing picture on its first call into a function-local static that every later call
 * returns.
 */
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

// Reached when a value's picture width exceeds the room left; used_ is left unchanged, so texts
// already handed out stay valid.
void LineNumbers::full() { throw std::length_error("the numbers of a line do not fit"); }

}  // namespace reports
