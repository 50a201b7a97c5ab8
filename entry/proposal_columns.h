// The columns of a proposal table that the price entry works with, and the orders it
// switches between.
#pragma once

#include <string>

#include "platform/runtime.h"
#include "platform/table/table.h"

namespace entry {

// The two index files of the price entry and their key texts.
inline constexpr const char* kCompi = "compi";
inline constexpr const char* kCompiKey = "composicao+orcamento+nordem";
inline constexpr const char* kIndice = "indice";
inline constexpr const char* kIndiceKey = "orcamento+nordem+composicao";

// The name of a column that the price entry needs and the table lacks (or that is not
// numeric where a number is needed); empty when all are there.
std::string missing_column(const platform::Table& table);

// Makes the index file `name` the only open index and the active order: the open index
// files are closed (the row stays) and the file is opened again, which makes its first row
// current. A file that cannot be opened goes to the error dialog (Retry).
void use_order(platform::Runtime& rt, platform::Table& table, const char* name);

// The largest value that a numeric column holds, as text with its decimals ("999.99" for
// width 6 and 2 decimals), for the messages that refuse a value.
std::string column_limit_text(const platform::Column& column);

// The text without its trailing blanks.
std::string trim_right(const std::string& text);

}  // namespace entry
