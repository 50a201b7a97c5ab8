// The spreadsheet form of the "ANEXO D" listing, reached by the report menu's second entry:
// the listing as plain text lines, one per row of the export table (column DRUX, 130
// characters), which is then given the ".xls" name and opened with the opener setting.
#pragma once

#include <cstddef>
#include <string>

#include "platform/run/runtime.h"

namespace reports {

// The variables of one listing that its two helpers read and change.
struct XlsListing {
  int PAG = 1;          // the page number that the header shows (always 1: one header)
  std::string LINHA;    // the next line to append
  std::string pending;  // rows appended and not yet written to the file
  // The export table's row: its length, and where its column DRUX stands in it (looked up
  // by the first GRAVANDO; 0 until then).
  std::size_t row_length = 0;
  std::size_t line_offset = 0;
  std::size_t line_width = 0;
  // The export table could not be written and the user gave the listing up in the error
  // dialog: nothing more is written to it.
  bool given_up = false;
};

// Asks "QUAL O ORCAMENTO? " (row 10) and, for a number that is not blank, creates or empties
// the export table "X" + number + ".DBF" and opens it in work area 2 before it looks for the
// proposal "D" + number + ".DBF" (failures at row 20, column 3, then a key), opens the
// proposal in work area 1, builds "indice" and asks "Cria arquivo para o EXCEL? <S>
// p/confirmar..." (row 20). On "S" it appends every line of the listing, closes all tables,
// renames the export table to "X" + number + ".xls" (never replacing an existing ".xls": the
// listing then stays under the ".DBF" name), shows on row 22 which file holds the listing
// and in which folder, and has that file opened. An opener that is missing or fails is
// not reported: the file is there all the same. An export table that cannot be created,
// written or closed goes to the error dialog; its "Prosseguir" returns at once, with no
// part of the table left, nothing renamed and nothing opened.
void RELATXLS(platform::Runtime& rt);

// Appends the six header lines: hyphens, the date, the title with listing.PAG, hyphens, the
// budget number with the discount (ORCAMENTO and PERCENTUAL of the current row of work area
// 1), and the column header; then adds 1 to listing.PAG.
void CABECXLS(platform::Runtime& rt, XlsListing& listing);

// Appends listing.LINHA, cut or blank-padded to 130 characters, as a new row of the export table
// in work area 2, and selects work area 1 (whatever was selected before). The rows are
// written to the file in batches of many rows; flush_listing() writes the rest.
void GRAVANDO(platform::Runtime& rt, XlsListing& listing);

// Writes the rows that GRAVANDO holds back into the export table in work area 2, and
// selects work area 1. A failed write goes to the error dialog: Retry writes again, Default
// gives the listing up (listing.given_up), after which nothing more is written.
void flush_listing(platform::Runtime& rt, XlsListing& listing);

// The closing note for the file that holds the listing, in the folder: "O arquivo se
// chamará: " + file + " na pasta " + folder, the folder (UTF-8 as the system gives it;
// characters the code page lacks become '?') shortened from the left with "..." so that the
// note fits the 60 columns that the message blanks.
std::string closing_note(const std::string& file, const std::string& folder);

}  // namespace reports
