// The prompt menu of process states.
#pragma once

namespace platform {
struct Runtime;
}

namespace tables {

// Saves the whole screen, stores the seven-entry menu of process states in `MENU` and draws
// it with `MONTAMENU` at row 5, column 65, and runs the prompt menu from its first entry.
// A choice sets `TIPOV` to the state's text ("INSCRICAO" ... "DESARQUIVADO", "EM ANDAMENTO"
// for the seventh): the caller's visible `TIPOV` keeps it, otherwise it ends with this
// routine. Esc leaves `TIPOV` alone and clears the screen (and the form field list) before
// putting it back, the cursor at row 0, column 0. The screen is put back in both cases; the
// cursor is not moved by putting it back.
void TABELA(platform::Runtime& rt);

}  // namespace tables
