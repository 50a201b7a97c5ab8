#include "reports/document_listing.h"

#include "platform/base/file_lookup.h"
#include "platform/print/command.h"
#include "platform/run/error_dialog.h"
#include "platform/run/printer_channel.h"
#include "platform/table/table.h"
#include "reports/document_lines.h"
#include "reports/item_row.h"
#include "reports/listing_pictures.h"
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

void page_test(Runtime& rt, DocListing& listing) {
  if (listing.LIN >= kPageEnd) CABDOC(rt, listing);
}

// Whether the listing still goes into the file (a write failure answered with Default
// leaves the channel without a target).
bool writing(const Runtime& rt) {
  return rt.printer.has_target() && rt.printer.target_name() == kDocumentFile;
}

// The item pass over the table in "indice" order. False when the file was lost on the way.
bool list_items(Runtime& rt, DocListing& listing) {
  Table& t = *listing.table;
  const ItemColumns columns(t);
  LineNumbers numbers;
  while (!t.eof()) {
    page_test(rt, listing);
    const ItemRow item(t, columns);
    if (item.ORCAMENTO != listing.ORCANT) {
      listing.LIN += 1;
      total_line(rt, listing.LIN, kDocBudgetTotal, listing.budget_total);
      listing.budget_total = 0;
      listing.ORCANT = item.ORCAMENTO;
      CABDOC(rt, listing);
    }
    const tables::ItemTotals totals = tables::item_totals(item.VALOR, item.QUANTIDADE, item.BDIN);
    rt.printer.say_line(listing.LIN, doc_item_line(item, totals, numbers));
    if (!writing(rt)) return false;
    listing.groups.add(item.BDIN, totals.overhead);
    listing.total_without_overhead += totals.without_overhead;
    listing.budget_total += totals.with_overhead;
    listing.LIN += 1;
    t.skip(1);
  }
  return true;
}

// The end section: the last budget's total, the total without overhead, the overhead-rate
// groups and the total with overhead, then the eject. False when the listing did not reach
// the file.
bool end_section(Runtime& rt, DocListing& listing) {
  listing.LIN += 1;
  page_test(rt, listing);
  total_line(rt, listing.LIN, kDocBudgetTotal, listing.budget_total);
  listing.LIN += 2;
  page_test(rt, listing);
  listing.LIN += 2;
  page_test(rt, listing);
  total_line(rt, listing.LIN, kDocTotalWithout, listing.total_without_overhead);
  listing.LIN += 2;
  page_test(rt, listing);

  const OverheadGroups& groups = listing.groups;
  total_line(rt, listing.LIN, doc_group_label(0, groups.rate(0)), groups.sum(0));
  if (groups.rate(1) != 0) {
    listing.LIN += 1;
    total_line(rt, listing.LIN, doc_group_label(1, groups.rate(1)), groups.sum(1));
  }
  page_test(rt, listing);
  if (groups.rate(2) != 0) {
    listing.LIN += 1;
    total_line(rt, listing.LIN, doc_group_label(2, groups.rate(2)), groups.sum(2));
  }
  listing.LIN += 1;
  const double TOTALBDI = groups.sum(0) + groups.sum(1) + groups.sum(2);
  total_line(rt, listing.LIN, kDocOverheadTotal, TOTALBDI);
  listing.LIN += 1;
  // `T3`: the grand total with overhead.
  const double total_with_overhead =
      listing.total_without_overhead + groups.sum(0) + groups.sum(1) + groups.sum(2);
  page_test(rt, listing);
  total_line(rt, listing.LIN, kDocTotalWith, total_with_overhead);
  rt.printer.eject();
  return rt.printer.end_listing();
}

}  // namespace

void CABDOC(Runtime& rt, DocListing& listing) {
  const Table& t = *listing.table;
  rt.printer.say(1, 2, doc_dashes());
  rt.printer.say(2, 2, doc_date_line(rt.today()));
  rt.printer.say(3, 2, listing_title_line(listing.PAG));
  rt.printer.say(4, 2, doc_dashes());
  rt.printer.say(5, 2, doc_budget_line(t.text("ORCAMENTO"), t.number("PERCENTUAL")));
  rt.printer.say(7, 1, doc_heading());
  listing.LIN = 8;
  listing.PAG += 1;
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
          DocListing listing;
          listing.table = table;
          listing.ORCANT = table->text("ORCAMENTO");
          return list_items(rt, listing) && end_section(rt, listing) && writing(rt);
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
