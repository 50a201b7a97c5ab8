// The steps that the preview and the reports share: asking for the proposal, opening its
// table with the index "indice", the failure messages, the confirmation inside the lower
// box, and clearing the work area on the way out.
#pragma once

#include <string>

#include "platform/run/runtime.h"

namespace reports {

// "QUAL O ORCAMENTO? " at row 10, column 10 and the number's field at row 10, column 29
// under "@R X999/99", showing `ORC`; a modal read of that field (F1 opens the help). False
// when the number is six blanks afterwards (nothing typed, or Esc, which undoes the field).
bool ask_report_proposal(platform::Runtime& rt, std::string& ORC);

// Opens the proposal table "D" + ORC + ".DBF" in the current work area and builds the index
// "indice" on it, its first row (deleted rows hidden) current. On failure it shows the
// message at row 20, column 3, waits for any key (a plain wait: F1 just ends it) and gives
// false:
//   - no such file (or a name refused for leaving the folder): "Arquivo de proposta
//     inexistente!!!";
//   - ABRE gave up while another process holds it: "Arquivo sendo usado!!!!!";
//   - the table lacks a column that the reports read (ORCAMENTO, NORDEM, COMPOSICAO,
//     UNIDADE, and the numeric QUANTIDADE, VALOR, BDIN): "Proposta sem a coluna " + name.
// An index that cannot be built goes to the error dialog (Default gives false with no
// message). After a false with the table open, the caller's menu closes it.
bool open_report_proposal(platform::Runtime& rt, const std::string& ORC);

// A message at row 20, column 3, then a plain wait for any key.
void show_report_failure(platform::Runtime& rt, const std::string& text);

// The double-line box on rows 19 to 21, columns 0 to 79 (borders only), the question at
// row 20, column 3 and a one-character field under "!" one column after it; a modal read.
// True when the answer is "S" (a typed "s" is raised; Enter or Esc leave the blank).
bool confirm_report(platform::Runtime& rt, const std::string& question);

// The confirmation that the printed and the document listing ask before they write.
extern const char* const kPrinterQuestion;  // "Prepare a impressora e pressione <S> ..."

// The listings' page title: "LISTAGEM DE ORCAMENTOS           ANEXO D           pag:" and
// the page number in 3 columns.
std::string listing_title_line(int PAG);

// Clears row 20, columns 3 to 75, and rows 5 to 18, columns 0 to 77.
void clear_report_area(platform::Runtime& rt);

}  // namespace reports
