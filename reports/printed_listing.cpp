#include "reports/printed_listing.h"

#include "platform/forms/picture.h"
#include "platform/run/error_dialog.h"
#include "platform/run/printer_channel.h"
#include "reports/item_row.h"
#include "reports/listing_pictures.h"
#include "reports/report_proposal.h"
#include "shell/platform_calls.h"
#include "tables/money.h"

namespace reports {

using platform::PrinterChannel;
using platform::Runtime;

namespace {

// Printer control bytes: DC2 cancels condensed printing, SI turns it on; ESC E and ESC F
// turn emphasized printing on and off.
constexpr char kDC2 = 0x12;
constexpr char kSI = 0x0F;
constexpr char kEsc = 0x1B;

// The labels of the total lines.
constexpr const char* kCategoryTotal = "TOTAL CATEGORIA  :";
constexpr const char* kBudgetTotal = "TOTAL ORCAM.:";
constexpr const char* kGrandTotal = "TOTAL GERAL :";

// A raw mode byte through console output, copied to the printer by the echo.
void send_mode_byte(PrinterChannel& p, char byte) {
  p.set_echo(true);
  p.console_out(std::string(1, byte));
  p.set_echo(false);
}

// A total line: the label at column 37, the value at column 57.
void total_line(PrinterChannel& p, int row, const char* label, double value) {
  LineNumbers numbers;
  const platform::PlacedBytes texts[] = {{37, label},
                                         {57, numbers.add(value, printed_amount_picture())}};
  p.say_line(row, texts);
}

void page_test(Runtime& rt, PrintedListing& listing) {
  if (listing.LIN >= 62) CABECALHO(rt, listing);
}

// The detail line of an item; `TOTALCBDI` is its total with overhead. The quantity ends
// past column 37, so the price overprints its last character, as the layout has it.
void detail_line(PrinterChannel& p, int row, const ItemRow& item, double TOTALCBDI,
                 LineNumbers& numbers) {
  numbers.clear();
  const platform::PlacedBytes fields[] = {
      {1, item.NORDEM},
      {5, item.COMPOSICAO},
      {19, item.UNIDADE},
      {25, numbers.add(item.QUANTIDADE, quantity_picture())},
      {37, numbers.add(item.VALOR, printed_amount_picture())},
      {57, numbers.add(item.BDIN, rate_picture())},
      {65, numbers.add(TOTALCBDI, printed_amount_picture())},
  };
  p.say_line(row, fields);
}

bool same_category(std::string_view a, std::string_view b) {
  return a.substr(0, 2) == b.substr(0, 2);
}

// The row pass and the closing totals, on the printer channel.
void print_rows(Runtime& rt, platform::Table& t) {
  PrinterChannel& p = rt.printer;
  const ItemColumns columns(t);
  LineNumbers numbers;
  PrintedListing listing;
  listing.ORCANT = t.text("ORCAMENTO");
  listing.COMPANT = t.text("COMPOSICAO");
  for (; !t.eof(); t.skip()) {
    page_test(rt, listing);
    const ItemRow item(t, columns);
    if (item.ORCAMENTO != listing.ORCANT) {
      ++listing.LIN;
      total_line(p, listing.LIN, kCategoryTotal, listing.category_total);
      ++listing.LIN;
      total_line(p, listing.LIN, kBudgetTotal, listing.budget_total);
      listing.category_total = 0;
      listing.budget_total = 0;
      listing.ORCANT = item.ORCAMENTO;
      listing.COMPANT = item.COMPOSICAO;
      CABECALHO(rt, listing);
    }
    if (!same_category(item.COMPOSICAO, listing.COMPANT)) {
      ++listing.LIN;
      page_test(rt, listing);
      total_line(p, listing.LIN, kCategoryTotal, listing.category_total);
      listing.LIN += 2;
      listing.category_total = 0;
      listing.COMPANT = item.COMPOSICAO;
    }
    const tables::ItemTotals totals = tables::item_totals(item.VALOR, item.QUANTIDADE, item.BDIN);
    detail_line(p, listing.LIN, item, totals.with_overhead, numbers);
    listing.category_total += totals.with_overhead;
    listing.budget_total += totals.with_overhead;
    listing.grand_total += totals.with_overhead;
    ++listing.LIN;
  }
  ++listing.LIN;
  page_test(rt, listing);
  total_line(p, listing.LIN, kCategoryTotal, listing.category_total);
  listing.LIN += 2;
  page_test(rt, listing);
  total_line(p, listing.LIN, kBudgetTotal, listing.budget_total);
  listing.LIN += 2;
  page_test(rt, listing);
  total_line(p, listing.LIN, kGrandTotal, listing.grand_total);
  p.eject();
  p.end_listing();
}

}  // namespace

void CABECALHO(Runtime& rt, PrintedListing& listing) {
  PrinterChannel& p = rt.printer;
  const std::string hyphens(60, '-');
  p.eject();
  send_mode_byte(p, kDC2);
  p.say(1, 2, std::string{kEsc, 'E'} + hyphens);  // emphasized printing on
  p.say(2, 2, "DATA : " + rt.today());
  p.say(3, 2, listing_title_line(listing.PAG));
  p.say(4, 2, hyphens + std::string{kEsc, 'F'});  // emphasized printing off
  send_mode_byte(p, kSI);
  p.say(5, 2, "NUMERO DO ORCAMENTO: " + rt.tables.table().text("ORCAMENTO"));
  p.say(7, 1, "SEQ  COMPOSICAO   UNID     QUANTIDADE      BDI          PRECO               TOTAL");
  listing.LIN = 8;
  ++listing.PAG;
}

void RELAT1(Runtime& rt) {
  std::string ORC(6, ' ');
  rt.screen.clear(4, 0, 24, 79);
  if (!ask_report_proposal(rt, ORC)) return;
  if (!open_report_proposal(rt, ORC)) return;
  if (!confirm_report(rt, kPrinterQuestion)) {
    clear_report_area(rt);
    return;
  }
  PrinterChannel& p = rt.printer;
  p.set_console(false);
  p.set_device_printer(true);
  // A failure of the table on the way (a proposal cut short by another program) goes to the
  // error dialog; the listing is then given up: no print job is sent.
  const bool printed = platform::with_error_dialog(
      rt,
      [&] {
        print_rows(rt, rt.tables.table());
        return true;
      },
      platform::kAllowDefault, false);
  if (!printed) p.abandon_listing();
  p.set_device_printer(false);
  clear_report_area(rt);
  shell::close_all_tables(rt);
  p.set_console(true);
}

}  // namespace reports
