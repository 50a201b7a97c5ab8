// Calls into the platform's table engine and form-field editor that the shell and the
// layers above make, gathered here so that each is written once.
#pragma once

#include "platform/run/runtime.h"

namespace shell {

// Closes every open table and makes work area 1 current. A final write that fails, or a
// table that may no longer be written (removed, replaced or cut short by another program:
// nothing is written to it), goes to the error dialog with Quit and Default (go on); the
// tables are closed all the same.
void close_all_tables(platform::Runtime& rt);

// Start-up setting for the whole run: rows marked deleted are passed over by going to the
// first row, skipping and seeking, in every table.
void hide_deleted_rows(platform::Runtime& rt);

// Empties the form field list `GETLIST`.
void empty_form_fields(platform::Runtime& rt);

}  // namespace shell
