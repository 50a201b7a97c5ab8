// The printed "ANEXO D" listing, reached by the report menu's first entry: every row of a
// proposal in "indice" order with category, budget and grand totals, sent to the printer
// channel's device "LPT1" (platform/run/printer_channel.h) page by page.
#pragma once

#include <string>

#include "platform/run/runtime.h"

namespace reports {

// The listing's variables, shared by RELAT1 and its page header CABECALHO.
struct PrintedListing {
  double T1 = 0;        // category total (totals with overhead of the current category run)
  double T2 = 0;        // budget total
  double T3 = 0;        // grand total
  int LIN = 64;         // the printer row of the next line; CABECALHO sets it to 8
  int PAG = 1;          // the number the next page header shows
  std::string ORCANT;   // the budget being listed
  std::string COMPANT;  // the code that began the current category run (its first two
                        // characters are compared)
};

// Asks for a proposal ("QUAL O ORCAMENTO? "), opens it with the index "indice", asks
// "Prepare a impressora e pressione <S> p/continuar..." and, on "S", prints the listing:
// console display off and positioned output to the printer while it runs, each page begun
// by CABECALHO, the closing eject, then end of the listing on the channel, output back on
// the screen, the work area cleared, all tables closed, work area 1 selected, the console
// display on. A blank number, a missing or busy table, or any answer but "S" returns
// without printing (after a declined question the table stays open for the menu to close).
// A row count of any size is streamed: memory stays flat.
void RELAT1(platform::Runtime& rt);

// The page header: an eject, DC2 (through console output with the printer echo on), the
// emphasized title block on rows 1 to 4 with today's date and the page number, SI, the
// budget number of the current row on row 5 and the column heading on row 7; then LIN := 8
// and PAG := PAG + 1.
void CABECALHO(platform::Runtime& rt, PrintedListing& vars);

}  // namespace reports
