#include "reports/document_listing.h"

#include "platform/base/file_lookup.h"
#include "platform/print/command.h"
#include "platform/run/error_dialog.h"
#include "platform/run/printer_channel.h"
#include "platform/table/table.h"
#include "reports/document_lines.h"
#include "reports/report_proposal.h"
#include "shell/platform_calls.h"
#include "tables/money.h"

namespace reports {

using platform::Runtime;
using platform::Table;

namespace {

constexpr const char* kDocumentFile = "anexod.doc";
// A page's last item row is 35: from row 36 on the next line begins a page.
constexpr int kPageEnd = 36;

// Asks for the proposal, opens its table with "indice", and asks to go on. The table, in
// "indice" order on its first row, when the user typed "S"; else nullptr (after the message
// and key of a failure, or with the table left open after another answer).
Table* choose_and_confirm(Runtime& rt) {
  rt.screen.clear(4, 0, 24, 79);
  std::string ORC(6, ' ');
  if (!ask_report_proposal(rt, ORC)) return nullptr;
  if (!open_report_proposal(rt, ORC)) return nullptr;
  Table& table = rt.tables.table();
  // Every page header reads the discount: a table without it would fail half-way through.
  if (!table.has_column("PERCENTUAL")) {
    show_report_failure(rt, "Proposta sem a coluna PERCENTUAL!!!");
    return nullptr;
  }
  if (!confirm_report(rt, kPrinterQuestion)) {
    clear_report_area(rt);
    return nullptr;
  }
  return &table;
}

// A total line: the label at column 41 and the amount at column 69 of row LIN.
void total_line(Runtime& rt, int LIN, const std::string& label, double amount) {
  rt.printer.say(LIN, kDocLabelCol, label);
  rt.printer.say(LIN, kDocAmountCol, doc_amount(amount));
}

void page_test(Runtime& rt, DocListing& st) {
  if (st.LIN >= kPageEnd) CABDOC(rt, st);
}

// Whether the listing still goes into the file (a write failure answered with Default
// leaves the channel without a target).
bool writing(const Runtime& rt) {
  return rt.printer.has_target() && rt.printer.target_name() == kDocumentFile;
}

// The item pass over the table in "indice" order. False when the file was lost on the way.
bool list_items(Runtime& rt, DocListing& st) {
  Table& t = *st.table;
  while (!t.eof()) {
    page_test(rt, st);
    if (std::string ORCAMENTO = t.text("ORCAMENTO"); ORCAMENTO != st.ORCANT) {
      st.LIN += 1;
      total_line(rt, st.LIN, kDocBudgetTotal, st.T2);
      st.T2 = 0;
      st.ORCANT = std::move(ORCAMENTO);
      CABDOC(rt, st);
    }
    const double VALOR = t.number("VALOR"), QUANTIDADE = t.number("QUANTIDADE"),
                 BDIN = t.number("BDIN");
    const tables::ItemTotals totals = tables::item_totals(VALOR, QUANTIDADE, BDIN);
    for (const PlacedText& field :
         doc_item_line(t.text("NORDEM"), t.text("COMPOSICAO"), t.text("UNIDADE"), QUANTIDADE, VALOR,
                       BDIN, totals))
      rt.printer.say(st.LIN, field.col, field.text);
    if (!writing(rt)) return false;
    st.groups.add(BDIN, totals.overhead);
    st.T1 += totals.without_overhead;
    st.T2 += totals.with_overhead;
    st.LIN += 1;
    t.skip(1);
  }
  return true;
}

// The end section: the last budget's total, the total without overhead, the overhead-rate
// groups and the total with overhead, then the eject. False when the listing did not reach
// the file.
bool end_section(Runtime& rt, DocListing& st) {
  st.LIN += 1;
  page_test(rt, st);
  total_line(rt, st.LIN, kDocBudgetTotal, st.T2);
  st.LIN += 2;
  page_test(rt, st);
  st.LIN += 2;
  page_test(rt, st);
  total_line(rt, st.LIN, kDocTotalWithout, st.T1);
  st.LIN += 2;
  page_test(rt, st);

  const OverheadGroups& groups = st.groups;
  total_line(rt, st.LIN, doc_group_label(0, groups.rate(0)), groups.sum(0));
  if (groups.rate(1) != 0) {
    st.LIN += 1;
    total_line(rt, st.LIN, doc_group_label(1, groups.rate(1)), groups.sum(1));
  }
  page_test(rt, st);
  if (groups.rate(2) != 0) {
    st.LIN += 1;
    total_line(rt, st.LIN, doc_group_label(2, groups.rate(2)), groups.sum(2));
  }
  st.LIN += 1;
  const double TOTALBDI = groups.sum(0) + groups.sum(1) + groups.sum(2);
  total_line(rt, st.LIN, kDocOverheadTotal, TOTALBDI);
  st.LIN += 1;
  const double T3 = st.T1 + groups.sum(0) + groups.sum(1) + groups.sum(2);
  page_test(rt, st);
  total_line(rt, st.LIN, kDocTotalWith, T3);
  rt.printer.eject();
  return rt.printer.end_listing();
}

}  // namespace

void CABDOC(Runtime& rt, DocListing& st) {
  const Table& t = *st.table;
  rt.printer.say(1, 2, doc_dashes());
  rt.printer.say(2, 2, doc_date_line(rt.today()));
  rt.printer.say(3, 2, listing_title_line(st.PAG));
  rt.printer.say(4, 2, doc_dashes());
  rt.printer.say(5, 2, doc_budget_line(t.text("ORCAMENTO"), t.number("PERCENTUAL")));
  rt.printer.say(7, 1, doc_heading());
  st.LIN = 8;
  st.PAG += 1;
}

void RELDOC(Runtime& rt) {
  Table* table = choose_and_confirm(rt);
  if (!table) return;

  rt.printer.set_target(kDocumentFile);
  rt.printer.set_console(false);
  rt.printer.set_device_printer(true);
  // Only a file just created takes the listing: after Default in the error dialog for a file
  // that cannot be created or written, nothing more is written and no file is opened as if
  // it held this listing. A failure of the table on the way (a proposal cut short by another
  // program) goes to the error dialog as well, and the listing is given up.
  bool complete = false;
  if (writing(rt)) {
    complete = platform::with_error_dialog(
        rt,
        [&] {
          DocListing st;
          st.table = table;
          st.ORCANT = table->text("ORCAMENTO");
          return list_items(rt, st) && end_section(rt, st) && writing(rt);
        },
        platform::kAllowDefault, false);
  }
  // A listing given up half-way leaves the older file as it was, and the head at the top of
  // a page, so the next listing's file begins as it should.
  if (!complete) rt.printer.abandon_listing();

  rt.printer.set_device_printer(false);
  clear_report_area(rt);
  shell::close_all_tables(rt);
  rt.printer.set_console(true);
  rt.printer.set_target("");
  // The opener's outcome is not the listing's: the file stands written either way.
  if (complete) platform::open_document(rt.settings.opener, platform::full_path(kDocumentFile));
}

}  // namespace reports
