// The budget preview, reached by the main menu's third entry.
#pragma once

#include "platform/run/runtime.h"

namespace reports {

// Asks "QUAL O ORCAMENTO? " (row 10, column 10; the number at column 29), opens the
// proposal's table with ABRE, builds "indice" and, in one pass over the rows in that
// order (memory flat in the table's size), sums the totals without overhead and the
// overhead of each of the first three distinct BDIN rates. Shows them in a box under the
// enhanced colour with "@E ###,###,###,###,###,###.##" (rows 13 on, labels at column 20),
// waits for any key after "APERTE UMA TECLA PRA SAIR" and clears its work area, closing
// all tables. The box spans rows 12 to 18; when all three rate lines are shown it is drawn
// one row higher (rows 11 to 18, lines from row 12) so that the six lines stay inside it.
// A blank number returns at once; a missing or held table, or one without a column the
// reports read, shows a message at row 20, column 3 and returns after a key
// (reports/report_proposal.h). Reads only.
void CONSUL1(platform::Runtime& rt);

}  // namespace reports
