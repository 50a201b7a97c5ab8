// The item list of the price entry: the search for the composition code in "compi" and the
// list of at most 4000 entries built from the row where it landed onward in "indice" order,
// wrapping to the first row after the last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/run/runtime.h"
#include "platform/table/table.h"

namespace entry {

inline constexpr long kMaxItems = 4000;

struct ItemList {
  std::vector<std::string> lines;   // M1: COMPOSICAO, blank, ORCAMENTO, blank, NORDEM
  std::vector<std::uint32_t> rows;  // M2: the row number of each entry
};

// Soft seek in "compi" for the code without its trailing blanks, then the list in
// "indice" order ("indice" is the active order afterwards). With a blank code the list
// starts at the first row and holds row count entries (deleted rows counted, so visible rows
// repeat), at most 4000; otherwise row count minus the landing row's number, at most 4000,
// none when the search landed on the last row number or at the end. A table without any
// visible row gives an empty list, and so does an index that could not be opened (the
// error dialog's Default).
ItemList build_item_list(platform::Runtime& rt, platform::Table& table, const std::string& code);

}  // namespace entry
