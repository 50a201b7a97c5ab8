/*
 * Binds the seven proposal columns by name once per listing, throwing when any is missing, then
 * reads each current row through those bindings with no name lookup per row. ItemColumns must be
 * built first; an ItemRow is then made on each row and is good only for that row.
 */
#include "reports/item_row.h"

#include "platform/base/format.h"

namespace reports {

using platform::Table;

ItemColumns::ItemColumns(const Table& table)
    : ORCAMENTO(table.column_or_throw("ORCAMENTO")),
      NORDEM(table.column_or_throw("NORDEM")),
      COMPOSICAO(table.column_or_throw("COMPOSICAO")),
      UNIDADE(table.column_or_throw("UNIDADE")),
      QUANTIDADE(table.column_or_throw("QUANTIDADE")),
      VALOR(table.column_or_throw("VALOR")),
      BDIN(table.column_or_throw("BDIN")) {}

ItemRow::ItemRow(const Table& table, const ItemColumns& c) {
  // One fetch of the row's bytes serves all seven columns read below.
  const std::string_view row = table.row_bytes();
  ORCAMENTO = Table::column_in(row, c.ORCAMENTO);
  NORDEM = Table::column_in(row, c.NORDEM);
  COMPOSICAO = Table::column_in(row, c.COMPOSICAO);
  UNIDADE = Table::column_in(row, c.UNIDADE);
  QUANTIDADE = platform::text_to_number(Table::column_in(row, c.QUANTIDADE));
  VALOR = platform::text_to_number(Table::column_in(row, c.VALOR));
  BDIN = platform::text_to_number(Table::column_in(row, c.BDIN));
}

}  // namespace reports
