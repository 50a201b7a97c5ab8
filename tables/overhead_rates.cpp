/*
 * Decides which overhead-rate group a row founds, and writes a rate as trimmed fixed-width text.
 */
#include "tables/overhead_rates.h"

#include "platform/base/blanks.h"
#include "platform/base/format.h"

namespace tables {

int founded_rate_group(double rate, const std::array<double, 3>& rates,
                       const std::array<bool, 3>& founded) {
  if (!founded[0]) return 0;
  // Example: rates {10, 0, 0} with only group 1 founded; a row of 10 founds nothing and a row of
  // 20 founds group 2.
  if (!founded[1] && rate != rates[0]) return 1;
  if (!founded[2] && rate != rates[0] && rate != rates[1]) return 2;
  return -1;
}

std::string rate_text(double rate, int width, int decimals) {
  return std::string(platform::trim(platform::format_fixed(rate, width, decimals)));
}

}  // namespace tables
