// The element listing "LISTAGEM CRITICA DO MOV. DE ELEMENTARES", printed from a table that
// the caller has open. No menu reaches it; a screen that wants it opens its element table
// in a work area, selects that area, sets its order, makes `MA` visible (a text, for
// example with rt.names.assign("MA", ...)) and calls IMPRIMELEM.
#pragma once

#include "platform/run/runtime.h"

namespace reports {

// Prints the rows of the current work area's table, from its first row in the active order
// (deleted rows hidden as the engine's setting says), through the printer channel's current
// target. Per row, on printer line L (8, 10, ... 58), the names CODELEM at column 3, DELEM
// at 16, UELEM at 63, VELEM at 73 under "999,999,999,999.9999" and COMENT at 97; each name
// is read as the column of the current table, else the caller's visible variable. After a
// row that leaves L past 58, PROCCAB opens the next page, so a table of 26 rows ends with a
// page that holds only its header; no eject follows the last row.
//
// With no row to show (or no table open) it sets L to 1 and returns, showing and printing
// nothing. Otherwise it shows the readiness texts on rows 19 and 20 from column 10, waits
// for any key (bound keys not run), shows "IMPRIMINDO ..." on row 23, column 10, and prints
// with the printer echo on and positioned output sent to the printer; on return both are
// off and the listing has been completed on its target. A row name that is neither a
// column nor a visible variable, or an `MA` that is not a text, is shown as a message on
// row 23, column 10 instead, after a key, and nothing is printed.
//
// Assigns L, TITULO and TITULO1: a variable of those names that the caller can see receives
// the value and keeps it; otherwise they belong to this call and end with it.
void IMPRIMELEM(platform::Runtime& rt);

// The page header: an eject (the head to row 0, column 0), L := 8, then hyphen lines on
// rows 1 and 4, the banner at row 2, column 30, `MA`'s first two characters, "/" and its
// last two at row 2, column 100, TITULO at row 3, column 5, "***  BRELMONTO  ***" at row 3,
// column 70 and TITULO1 at row 6, column 1. Reads TITULO and TITULO1 from the visible
// variables, MA as a name (column first); expects positioned output directed to the printer.
void PROCCAB(platform::Runtime& rt);

}  // namespace reports
