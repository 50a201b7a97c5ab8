// The overhead-rate groups that the preview and the listings total: the first three distinct
// BDIN values in the order the rows are given (the first row founds group 1; a later row
// founds group 2 when its rate differs from group 1's, and, tested independently, group 3
// when it differs from groups 1 and 2 as they stand, so one row founds at most one group),
// each with the sum of the overheads of the rows carrying its rate. A group not founded has
// the rate 0, which only a row of rate 0, and so of overhead 0, can match; rows of a fourth
// rate belong to no group.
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

// A group's rate as it stands inside its label: fixed-width text of 6 characters with 2
// decimals, blanks removed ("25.00"; six asterisks when it does not fit).
std::string rate_text(double rate);

}  // namespace reports
