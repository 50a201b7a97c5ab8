// The next sequence number for a key of the table open in work area 1.
#pragma once

#include "platform/run/names.h"

namespace platform {
struct Runtime;
}

namespace tables {

// Selects work area 1 (it stays current), seeks the key in the controlling index and walks
// the rows whose NUMEROB equals it (texts by the system's comparison, so a shorter key
// matches every row that begins with it; numbers by value), keeping in `PEDIDOV` the number
// read from each row's PEDIDO ("12A" reads 12, "A12" reads 0). Returns the last row's value
// plus 1 (1 when no row has the key), which `PEDIDOV` also holds: the caller's visible one
// keeps it, otherwise it is this routine's own. The table is left on the first row after
// the key's rows. No table in area 1, no controlling index or a missing column go to the
// error dialog (Retry walks again, Default gives 1).
double PROXIMO(platform::Runtime& rt, const platform::Value& chave);

}  // namespace tables
