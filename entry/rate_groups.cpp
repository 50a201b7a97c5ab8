/*
 * Carries out the grouping, the write-back lookup and the prompt texts declared in rate_groups.h;
 * the grouping rule itself comes from tables::founded_rate_group.
 */
#include "entry/rate_groups.h"

#include "tables/overhead_rates.h"

namespace entry {

void RateGroups::take_row(double bdi, double bdin) {
  const int g =
      tables::founded_rate_group(bdi, {group[0].old_rate, group[1].old_rate, group[2].old_rate},
                                 {group[0].collected, group[1].collected, group[2].collected});
  // A founding row replaces its group whole, so its BDIN becomes the group's starting new rate; a
  // negative g leaves every group as it was.
  if (g >= 0) group[static_cast<size_t>(g)] = RateGroup{bdi, bdin, true};
}

std::optional<double> RateGroups::rate_for(double bdi) const {
  std::optional<double> rate;
  // No break, so a later match overrides an earlier one: with old rates 10, 12, 10 a row at 10
  // gets group 3's rate.
  for (const RateGroup& g : group)
    if (bdi == g.old_rate) rate = g.new_rate;
  return rate;
}

std::string old_rate_text(const RateGroup& g, int column_width, int column_decimals) {
  if (!g.collected) return "0";
  return tables::rate_text(g.old_rate, column_width, column_decimals);
}

std::string rate_label(const std::string& old_text) {
  return "Equivalente ao BDI " + old_text + "% : ";
}

}  // namespace entry
