// The working values of one call of the price entry that outlive a pass: they start afresh
// with every call and no routine that the entry calls reads them.
#pragma once

#include <string>

namespace entry {

struct EntryState {
  std::string PROP = std::string(6, ' ');         // proposal number as stored (no slash)
  std::string DESCRELEMV = std::string(13, ' ');  // composition code to start the list from
  double PRECO = 0;                               // the unit price being entered
  int LINT = 5;                                   // row of the last rate prompt shown
};

}  // namespace entry
