/*
 * Creates the spreadsheet export table from its one-column structure, through the error dialog.
 */
#include "tables/export_table.h"

#include <vector>

#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"

namespace tables {

bool CRIASTRU(platform::Runtime& rt, const std::string& ARQUIVO1) {
  const std::vector<platform::ColumnSpec> ESTRU{{"DRUX", 'C', 130, 0}};
  return platform::with_error_dialog(
      rt,
      [&] {
        rt.tables.create(ARQUIVO1, ESTRU);
        return true;
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
}

}  // namespace tables
