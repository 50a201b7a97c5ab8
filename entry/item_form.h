// The item form of the price entry, for the row just picked: its data, the unit price read,
// the overhead rate and the total by the money rule, the row lock, the confirmation and,
// on "S", the price written into VALOR of every visible row of the same composition.
#pragma once

#include <string>

#include "platform/run/runtime.h"
#include "platform/table/table.h"

namespace entry {

// Runs the form on the current row of the table ("indice" active). `preco` ends with the
// price entered. A price that VALOR cannot hold is refused on row 23 and asked again. When
// the lock is refused, "Registro Indisponivel!!!!" stands at row 20, column 3 and a key has
// been waited for; nothing is written. "indice" is the active order afterwards.
void edit_item(platform::Runtime& rt, platform::Table& table, double& preco);

// Writes the price into VALOR of every visible row whose COMPOSICAO equals `composition`
// over its whole width, reached through "compi" (left the active order). The price must fit
// VALOR. A table that may no longer be written (removed, replaced, or cut short by another
// program) gets none of the rows. A failure goes to the error dialog with Retry (every row
// written again) and Default (the write given up where it failed, back to the picker).
// Returns the number of rows written; 0 when "compi" could not be opened or the write was
// given up.
int write_composition_price(platform::Runtime& rt, platform::Table& table,
                            const std::string& composition, double price);

}  // namespace entry
