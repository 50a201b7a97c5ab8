#include "shell/platform_calls.h"

#include "platform/forms/field_editor.h"

namespace shell {

void close_all_tables(platform::Runtime& rt) {
  rt.tables.close_all();
  rt.tables.select(1);
}

void hide_deleted_rows(platform::Runtime& rt) { rt.tables.set_hide_deleted(true); }

void empty_form_fields(platform::Runtime& rt) { platform::clear_fields(rt); }

}  // namespace shell
