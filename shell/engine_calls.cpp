#include "shell/engine_calls.h"

namespace shell {

// The table engine and the form-field editor are not part of the program yet: no table can
// be open and no field can be listed, so there is nothing to do.

void close_all_tables(platform::Runtime& rt) { (void)rt; }

void hide_deleted_rows(platform::Runtime& rt) { (void)rt; }

void empty_form_fields(platform::Runtime& rt) { (void)rt; }

}  // namespace shell
