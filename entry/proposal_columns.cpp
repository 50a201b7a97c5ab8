/*
 * Each check runs in a fixed order and returns the first failing name, so a message names one
 * column at a time.
 */
#include "entry/proposal_columns.h"

namespace entry {

std::string missing_column(const platform::Table& table) {
  for (const char* name : {"ORCAMENTO", "NORDEM", "COMPOSICAO", "UNIDADE"})
    if (!table.has_column(name)) return name;
  // Type 'N' and type 'F' both count as numeric here.
  for (const char* name : {"QUANTIDADE", "VALOR", "BDI", "BDIN"}) {
    const platform::Column* c = table.column(name);
    if (!c || (c->type != 'N' && c->type != 'F')) return name;
  }
  return {};
}

std::string wrong_type_column(const platform::Table& table) {
  for (const char* name : {"ORCAMENTO", "NORDEM", "COMPOSICAO"})
    if (const platform::Column* c = table.column(name); c && c->type != 'C') return name;
  return {};
}

std::string column_limit_text(const platform::Column& column) {
  // The width includes the decimal point: width 6 with 2 decimals leaves 3 integer digits, giving
  // "999,99". Width 3 with 2 decimals leaves none, giving "0,99".
  const int integers = column.decimals > 0 ? column.width - column.decimals - 1 : column.width;
  std::string text(static_cast<size_t>(integers > 0 ? integers : 1), integers > 0 ? '9' : '0');
  if (column.decimals > 0) text.append(1, ',').append(static_cast<size_t>(column.decimals), '9');
  return text;
}

}  // namespace entry
