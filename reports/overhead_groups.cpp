#include "reports/overhead_groups.h"

#include "platform/base/format.h"

namespace reports {

void OverheadGroups::add(double BDIN, double overhead) {
  if (!founded_[0]) {
    rate_[0] = BDIN;
    founded_[0] = true;
  }
  if (!founded_[1] && BDIN != rate_[0]) {
    rate_[1] = BDIN;
    founded_[1] = true;
  }
  if (!founded_[2] && BDIN != rate_[0] && BDIN != rate_[1]) {
    rate_[2] = BDIN;
    founded_[2] = true;
  }
  for (std::size_t g = 0; g < 3; ++g)
    if (BDIN == rate_[g]) sum_[g] += overhead;
}

std::string rate_text(double rate) {
  const std::string text = platform::format_fixed(rate, 6, 2);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace reports
