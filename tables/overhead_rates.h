// The rule that groups a proposal's rows by overhead rate, shared by the price entry (old
// rates, BDI) and the listings (new rates, BDIN): the first three distinct rates in the
// order the rows are taken. The first row founds group 1; a later row founds group 2 when
// its rate differs from group 1's, and (tested independently) group 3 when it differs from
// groups 1 and 2 as they stand, so one row founds at most one group. A fourth distinct rate
// founds nothing. A group not founded keeps the rate 0.
#pragma once

#include <array>
#include <string>

namespace tables {

// The group (0 to 2) that a row of `rate` founds, given the groups' rates and which of them
// are founded already; -1 when it founds none.
int founded_rate_group(double rate, const std::array<double, 3>& rates,
                       const std::array<bool, 3>& founded);

// A rate as it stands inside a label: its fixed-width text of `width` characters with
// `decimals` decimals, blanks removed ("25.00" for 6 and 2; asterisks when it does not fit).
std::string rate_text(double rate, int width, int decimals);

}  // namespace tables
