/*
 * Holds the steps the reports share: the proposal prompt, opening and checking the proposal table,
 * the failure message with its key wait, the S confirmation and clearing the work area.
 * open_report_proposal checks the file, the open, the columns and then the index in that order,
 * stopping at the first failure, so at most one message shows.
 */
#include "reports/report_proposal.h"

#include "platform/base/blanks.h"
#include "platform/base/format.h"
#include "platform/console/keyboard.h"
#include "platform/forms/field_editor.h"
#include "tables/indexes.h"
#include "tables/proposal.h"
#include "tables/proposal_name.h"

namespace reports {

using platform::Runtime;

namespace {

// The first column that the reports read and the table lacks (or that is not numeric where
// a number is read); empty when all are there.
std::string missing_report_column(const platform::Table& table) {
  // The four text columns need only exist; their type is not checked.
  for (const char* name : {"ORCAMENTO", "NORDEM", "COMPOSICAO", "UNIDADE"})
    if (!table.has_column(name)) return name;
  for (const char* name : {"QUANTIDADE", "VALOR", "BDIN"}) {
    const platform::Column* c = table.column(name);
    // A numeric column must be of type N or F; a missing column and a wrong type both give its
    // name back.
    if (!c || (c->type != 'N' && c->type != 'F')) return name;
  }
  return {};
}

}  // namespace

bool ask_report_proposal(Runtime& rt, std::string& ORC) {
  rt.screen.put(10, 10, "QUAL O ORCAMENTO? ");
  platform::add_text_field(rt, 10, 29, ORC, "@R X999/99");
  platform::READ(rt);
  return !platform::is_blank(ORC);
}

bool open_report_proposal(Runtime& rt, const std::string& ORC) {
  const std::string ARQUIVO = tables::proposal_file_name(ORC);
  if (!tables::table_file_exists(rt, ARQUIVO)) {
    show_report_failure(rt, "Arquivo de proposta inexistente!!!");
    return false;
  }
  if (!tables::ABRE(rt, ARQUIVO)) {
    show_report_failure(rt, "Arquivo sendo usado!!!!!");
    return false;
  }
  // Checked before the index is built, so a table without a needed column never gets an index.
  if (const std::string column = missing_report_column(rt.tables.table()); !column.empty()) {
    show_report_failure(rt, "Proposta sem a coluna " + column + "!!!");
    return false;
  }
  return tables::build_index(rt, tables::kIndice);
}

void show_report_failure(Runtime& rt, const std::string& text) {
  rt.screen.put(20, 3, text);
  rt.keys.wait_key();
}

bool confirm_report(Runtime& rt, const std::string& question) {
  std::string CONF = " ";
  rt.screen.box(19, 0, 21, 79, 2);
  rt.screen.put(20, 3, question);
  // The field starts one column past the question's end: kPrinterQuestion has 49 characters, so
  // its field sits at column 3 + 49 + 1 = 53.
  platform::add_text_field(rt, 20, 3 + static_cast<int>(question.size()) + 1, CONF, "!");
  platform::READ(rt);
  return CONF == "S";
}

void clear_report_area(Runtime& rt) {
  rt.screen.clear(20, 3, 20, 75);
  rt.screen.clear(5, 0, 18, 77);
}

const char* const kPrinterQuestion = "Prepare a impressora e pressione <S> p/continuar...";

std::string listing_title_line(int PAG) {
  return "LISTAGEM DE ORCAMENTOS           ANEXO D           pag:" +
         platform::format_fixed(PAG, 3, 0);
}

}  // namespace reports
