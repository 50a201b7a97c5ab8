#include "shell/platform_calls.h"

#include "platform/forms/field_editor.h"
#include "platform/run/error_dialog.h"

namespace shell {

void close_all_tables(platform::Runtime& rt) {
  // Every table is let go by the first attempt: there is nothing to try again.
  platform::with_error_dialog(
      rt, [&] { rt.tables.close_all(); }, platform::kAllowDefault);
  rt.tables.select(1);
}

void hide_deleted_rows(platform::Runtime& rt) { rt.tables.set_hide_deleted(true); }

void empty_form_fields(platform::Runtime& rt) { platform::clear_fields(rt); }

}  // namespace shell
