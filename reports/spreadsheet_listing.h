// The spreadsheet form of the "ANEXO D" listing, reached by the report menu's second entry.
#pragma once

#include "platform/runtime.h"

namespace reports {

// Writes a proposal's listing into the export table, renames it to the ".xls" name and has
// it opened. For now it returns at once.
void RELATXLS(platform::Runtime& rt);

}  // namespace reports
