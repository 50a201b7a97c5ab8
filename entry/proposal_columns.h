// The columns of a proposal table that the price entry works with, and the texts of the
// messages that refuse a value too wide for one of them.
#pragma once

#include <string>

#include "platform/table/table.h"

namespace entry {

// The name of a column that the price entry needs and the table lacks (or that is not
// numeric where a number is needed); empty when all are there.
std::string missing_column(const platform::Table& table);

// The name of a column of the entry's index keys (ORCAMENTO, NORDEM, COMPOSICAO) that is
// not of character type; empty when all are.
std::string wrong_type_column(const platform::Table& table);

// The largest value that a numeric column holds, as text with its decimals after a decimal
// comma as every number on the screen has ("999,99" for width 6 and 2 decimals), for the
// messages that refuse a value.
std::string column_limit_text(const platform::Column& column);

}  // namespace entry
