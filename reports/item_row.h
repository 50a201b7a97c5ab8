// The proposal columns that the listings read on every row, looked up once per listing, and
// one row read through them: its texts straight from the row's bytes, its numbers read as
// Table::number() reads them.
#pragma once

#include <string_view>

#include "platform/table/table.h"

namespace reports {

// The columns of an item row in the proposal table.
struct ItemColumns {
  // Looks the columns up in the table; throws TableError, as reading a missing column by
  // name does, when one is missing.
  explicit ItemColumns(const platform::Table& table);

  const platform::Column& ORCAMENTO;
  const platform::Column& NORDEM;
  const platform::Column& COMPOSICAO;
  const platform::Column& UNIDADE;
  const platform::Column& QUANTIDADE;
  const platform::Column& VALOR;
  const platform::Column& BDIN;
};

// The current row of the table read through the columns. The texts are the columns' bytes
// at full width (blanks at the end of the table), valid until the table moves.
struct ItemRow {
  ItemRow(const platform::Table& table, const ItemColumns& columns);

  std::string_view ORCAMENTO, NORDEM, COMPOSICAO, UNIDADE;
  double QUANTIDADE = 0, VALOR = 0, BDIN = 0;
};

}  // namespace reports
