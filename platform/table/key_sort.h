// The keys of every row of a table in index order: ascending order of their bytes, equal
// keys in row-number order. Rows are read in large blocks; the keys are sorted by a short
// code that keeps their order (a radix sort), or, when the keys vary too much for one, as
// records that carry the row number in their last bytes. A large table is worked on by
// several threads at once (up to one per processor), which take no signal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/table/dbf.h"
#include "platform/table/ntx.h"

namespace platform {

// Fills `keys` (row_count keys of key_size bytes, in order) and `rows` (their row
// numbers). Throws TableError when the table cannot be read.
void sorted_keys(DbfFile& table, const KeyExpression& expr, KeyBytes& keys, RowNumbers& rows);

struct SortedKeys {
  KeyBytes keys;
  RowNumbers rows;
};

// The same for several key expressions, from one pass over the table; the keys of all are
// sorted at the same time. Throws TableError when the table cannot be read.
std::vector<SortedKeys> sorted_keys(DbfFile& table, const std::vector<KeyExpression>& exprs);

}  // namespace platform
