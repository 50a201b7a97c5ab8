#include "entry/rate_groups.h"

#include <algorithm>

#include "platform/base/format.h"

namespace entry {

void RateGroups::take_row(double bdi, double bdin) {
  auto found = [&](RateGroup& g) {
    g.old_rate = bdi;
    g.new_rate = bdin;
    g.collected = true;
  };
  RateGroup& g1 = group[0];
  RateGroup& g2 = group[1];
  RateGroup& g3 = group[2];
  if (!g1.collected) {
    found(g1);
    return;
  }
  if (!g2.collected && bdi != g1.old_rate) found(g2);
  if (!g3.collected && bdi != g1.old_rate && bdi != g2.old_rate) found(g3);
}

std::optional<double> RateGroups::rate_for(double bdi) const {
  std::optional<double> rate;
  for (const RateGroup& g : group)
    if (bdi == g.old_rate) rate = g.new_rate;
  return rate;
}

std::string old_rate_text(const RateGroup& g, int column_width, int column_decimals) {
  if (!g.collected) return "0";
  std::string text = platform::format_fixed(g.old_rate, column_width, column_decimals);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

std::string rate_label(const std::string& old_text) {
  return "Equivalente ao BDI " + old_text + "% : ";
}

}  // namespace entry
