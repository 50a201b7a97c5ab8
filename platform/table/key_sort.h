// The keys of every row of a table in index order: ascending order of their bytes, equal
// keys in row-number order. Rows are read in large blocks; the keys are sorted as small
// fixed-size records that carry the row number in their last bytes, so that the sort
// never leaves the records it moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/table/dbf.h"
#include "platform/table/ntx.h"

namespace platform {

// Fills `keys` (row_count keys of key_size bytes, in order) and `rows` (their row
// numbers). Throws TableError when the table cannot be read.
void sorted_keys(DbfFile& table, const KeyExpression& expr, std::string& keys,
                 std::vector<std::uint32_t>& rows);

}  // namespace platform
