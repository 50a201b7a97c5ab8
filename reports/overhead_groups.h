// The overhead-rate groups that the preview and the listings total: the first three distinct
// BDIN values in the order the rows are given, founded under the shared grouping rule
// (tables/overhead_rates.h), each with the sum of the overheads of the rows carrying its
// rate. A group not founded has the rate 0, which only a row of rate 0, and so of overhead
// 0, can match; rows of a fourth rate belong to no group.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace reports {

class OverheadGroups {
 public:
  // One row: its rate and its overhead (the Item totals' overhead).
  void add(double BDIN, double overhead);

  // Group g (0 to 2).
  double rate(int g) const { return rate_[static_cast<std::size_t>(g)]; }
  double sum(int g) const { return sum_[static_cast<std::size_t>(g)]; }

 private:
  std::array<double, 3> rate_{};
  std::array<bool, 3> founded_{};
  std::array<double, 3> sum_{};
};

// A group's rate as it stands inside its label: the rate text of 6 characters with 2
// decimals ("25.00"; six asterisks when it does not fit).
std::string rate_text(double rate);

}  // namespace reports
