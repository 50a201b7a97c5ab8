// The document form of the "ANEXO D" listing, reached by the report menu's third entry.
//
// The listing is written through the printer channel into "anexod.doc" in the current
// directory, plain code page 437 text without printer control codes: rows end in CR LF,
// every page after the first begins with FF CR, and the file ends with FF CR directly after
// the last text. A page holds the header on rows 1 to 7 and item rows 8 to 35; each budget
// begins a page and ends with its total; the end section gives the totals without overhead,
// per overhead-rate group and with overhead.
#pragma once

#include <string>

#include "platform/run/runtime.h"
#include "reports/document_lines.h"
#include "reports/overhead_groups.h"

namespace platform {
class Table;
}

namespace reports {

// The variables of one document listing, shared by RELDOC and the page header.
struct DocListing {
  platform::Table* table = nullptr;  // the proposal, in "indice" order
  int LIN = 64;        // row of the next line; 64 so that the first item begins a page
  int PAG = 1;         // number that the next page header shows
  std::string ORCANT;  // the budget being listed
  double T1 = 0;       // totals without overhead of every item listed so far
  double T2 = 0;       // totals with overhead of the current budget
  // The overhead-rate groups of the end section. They cover the rows of the item pass in
  // the same order, so they are gathered on that pass rather than on a second one.
  OverheadGroups groups;
};

// Asks "QUAL O ORCAMENTO? " (row 10, column 10) for a proposal, opens its table (ABRE) and
// builds "indice", confirms with "Prepare a impressora e pressione <S> p/continuar..." and on
// "S" writes the listing into "anexod.doc" (created empty at that moment), puts the printer
// channel back on "LPT1" and has the file opened with the application of its type. A blank
// number returns at once; a missing table or one held elsewhere is answered at row 20,
// column 3 after which a key returns; any answer but "S" leaves "anexod.doc" as it was and
// returns with the table open. When "anexod.doc" cannot be created or written (Default in
// the error dialog) nothing goes to the printer and no file is opened.
void RELDOC(platform::Runtime& rt);

// Writes one page header through the printer channel from the current row's ORCAMENTO and
// PERCENTUAL (a blank number and no discount at the end of the table), then sets LIN to 8
// and adds 1 to PAG. It sends no separator of its own: its first position, row 1, gives one
// whenever the channel stands below row 0.
void CABDOC(platform::Runtime& rt, DocListing& st);

}  // namespace reports
