// The program's entry routine.
#pragma once

#include "platform/run/runtime.h"

namespace app {

// Makes the start-up settings (the banner texts `EMPRESA`, `SISTEMA` and `VERSAO`, status
// display off, "dd/mm/yy" dates, menu wrap-around, deleted rows hidden, prompt messages
// centred on row 23, `OP` = 1, F1 bound to `AJUDA`, colours "W/B,W/N+" on a colour screen
// and "W/N,N/W" otherwise), then runs the main loop: the standard frame titled "MAIN", the
// four-entry menu at row 6, column 5, built anew in `MENU` on every pass, and the entries
// `ANEXOD`, `RELATME` and `CONSUL1` (all tables closed and work area 1 made current after
// each); Esc asks "Abandona o sistema?". Returns, with the screen cleared, on "Sim" or on
// the fourth entry. These variables are the program's: every routine called sees them.
void MAIN(platform::Runtime& rt);

}  // namespace app
