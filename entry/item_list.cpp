/*
 * Uses two orders together: the soft seek in "compi" gives the physical number of the landing row,
 * and the list is then read from that row in "indice" order.
 */
#include "entry/item_list.h"

#include "entry/proposal_columns.h"
#include "platform/base/blanks.h"
#include "tables/indexes.h"

namespace entry {

ItemList build_item_list(platform::Runtime& rt, platform::Table& table, const std::string& code) {
  const std::string key(platform::trim_right(code));
  const bool blank = key.empty();

  ItemList list;
  if (!tables::use_index(rt, tables::kCompi)) return list;
  rt.tables.set_soft_seek(true);
  rt.tables.seek(key);
  // A blank code leaves landed at 0, so the count is the whole row count, capped at 4000.
  const long landed = blank ? 0 : static_cast<long>(table.row_number());

  if (!tables::use_index(rt, tables::kIndice)) return list;
  if (!blank) table.go_to(static_cast<std::uint32_t>(landed));
  long count = kMaxItems;
  const long rows = static_cast<long>(table.row_count());
  // For example, 5000 rows with a landing row of 4500 give 500 entries, and a landing row of 0
  // gives 4000.
  if (rows - landed < kMaxItems) count = rows - landed;
  if (count < 0) count = 0;

  for (long i = 0; i < count; ++i) {
    if (table.eof()) break;  // no visible row at all: nothing to list
    list.lines.push_back(table.text("COMPOSICAO") + " " + table.text("ORCAMENTO") + " " +
                         table.text("NORDEM"));
    list.rows.push_back(table.row_number());
    table.skip();
    // Wrapping to the top lets a list that starts mid-table carry on past the last row.
    if (table.eof()) table.go_top();
  }
  return list;
}

}  // namespace entry
