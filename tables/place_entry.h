// The entry form that appends a name, a number and a municipality to the current table.
#pragma once

namespace platform {
struct Runtime;
}

namespace tables {

// Draws a double-line box on rows 6-9, columns 4-46 (inside untouched) and reads "NOME......"
// (7,5) with a 30-character field at (7,16) and "MUNICIPIO." (8,5) with a 20-character field
// at (8,16), both raising letters to upper case. Esc there returns at once. Otherwise it asks
// "CONFIRMA A INCLUSAO (S/N)? " at row 20, column 3 (answer at column 31) until "S" or "N"
// (either case) is typed, blanking row 20, columns 3-75, before each question and after the
// answer. "N" goes back to the form with the typed values; "S" appends one row to the table
// of the current work area with the name in LOCAL, the value read under the name `NUMEROBV`
// in NUMERO (a column of the current table first, then the visible variable; with neither,
// NUMERO stays blank) and the municipality in MUNIC, and returns. The box and fields stay on
// the screen. No table open, a missing column, or a number too wide for NUMERO go to the
// error dialog before anything is appended (Retry checks again, Default appends nothing).
void CADASTRAVURN(platform::Runtime& rt);

}  // namespace tables
