/*
 * Wraps the three index operations on the current work area's table in the error dialog with Retry
 * and Default allowed. Each lambda returns true, so false comes only from the dialog's Default.
 */
#include "tables/indexes.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"

namespace tables {

bool build_index(platform::Runtime& rt, const IndexFile& index) {
  return platform::with_error_dialog(
      rt,
      [&] {
        rt.tables.table().build_index(index.file, index.key);
        return true;
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
}

bool build_indexes(platform::Runtime& rt, std::initializer_list<IndexFile> indexes) {
  // The pairs are built once, before the dialog, so a Retry rebuilds every file from the same
  // list.
  std::vector<std::pair<std::string, std::string_view>> files;
  for (const IndexFile& index : indexes) files.emplace_back(index.file, index.key);
  return platform::with_error_dialog(
      rt,
      [&] {
        rt.tables.table().build_indexes(files);
        return true;
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
}

bool use_index(platform::Runtime& rt, const IndexFile& index) {
  return platform::with_error_dialog(
      rt,
      [&] {
        platform::Table& t = rt.tables.table();
        // Closing the area's indexes first makes the opened file the only index, and therefore the
        // active order.
        t.close_indexes();
        t.open_index(index.file);
        return true;
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
}

}  // namespace tables
