// The overhead-rate groups of one proposal: the first three distinct old rates (`BDI`) in
// row-number order, each with the new rate (`BDIN`) that it will write into its rows.
// Group i is "collected" once a row has founded it; a group not collected keeps old rate 0
// and new rate 0 and still takes part in the write-back test.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace entry {

struct RateGroup {
  double old_rate = 0;     // BDI1V, BDI2V, BDI3V
  double new_rate = 0;     // BDIN1V, BDIN2V, BDIN3V
  bool collected = false;  // CONTBDI1, CONTBDI2, CONTBDI3
};

struct RateGroups {
  std::array<RateGroup, 3> group;

  // One visible row of the scan, in row-number order: it founds a group by its old rate
  // under the shared grouping rule (tables/overhead_rates.h).
  void take_row(double bdi, double bdin);

  // Whether all three groups are founded: no later row founds one then.
  bool all_collected() const {
    return group[0].collected && group[1].collected && group[2].collected;
  }

  // Whether the prompt of group i (0 to 2) is shown: group 1 always, the others when their
  // old rate is not 0.
  bool asked(int i) const { return i == 0 || group[static_cast<size_t>(i)].old_rate != 0; }

  // The new rate that the write-back gives a row with old rate `bdi`: the last of the three
  // groups whose old rate equals it (uncollected ones with old rate 0 included), or nullopt
  // when none does and the row keeps its stored rate.
  std::optional<double> rate_for(double bdi) const;
};

// The old rate's text in a rate prompt: the rate text (tables/overhead_rates.h) with the
// column's own width and decimals ("12.50" from a two-decimal column); "0" while the group
// has not been collected.
std::string old_rate_text(const RateGroup& g, int column_width, int column_decimals);

// The label of a rate prompt: "Equivalente ao BDI " + old rate text + "% : ".
std::string rate_label(const std::string& old_text);

}  // namespace entry
