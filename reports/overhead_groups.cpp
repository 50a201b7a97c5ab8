/*
 * Each row may first found a group, then adds its overhead to every group whose rate equals its
 * BDIN.
 */
#include "reports/overhead_groups.h"

#include "tables/overhead_rates.h"

namespace reports {

void OverheadGroups::add(double BDIN, double overhead) {
  // A negative group means the row founds none.
  if (const int g = tables::founded_rate_group(BDIN, rate_, founded_); g >= 0) {
    rate_[static_cast<std::size_t>(g)] = BDIN;
    founded_[static_cast<std::size_t>(g)] = true;
  }
  for (std::size_t g = 0; g < 3; ++g)
    if (BDIN == rate_[g]) sum_[g] += overhead;
}

std::string rate_text(double rate) { return tables::rate_text(rate, 6, 2); }

}  // namespace reports
