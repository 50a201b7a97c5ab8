#include "tables/indexes.h"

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

bool use_index(platform::Runtime& rt, const IndexFile& index) {
  return platform::with_error_dialog(
      rt,
      [&] {
        platform::Table& t = rt.tables.table();
        t.close_indexes();
        t.open_index(index.file);
        return true;
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
}

}  // namespace tables
