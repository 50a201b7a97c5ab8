#include "reports/printed_listing.h"

#include "platform/base/format.h"
#include "platform/forms/picture.h"
#include "platform/run/error_dialog.h"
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

// The pictures of the listing's numbers, parsed once.
const platform::NumericPicture& money_picture() {
  static const auto p = platform::NumericPicture::parse("@E ###,###,###,###,###.##");
  return p;
}
const platform::NumericPicture& quantity_picture() {
  static const auto p = platform::NumericPicture::parse("@E ##,###,###.##");
  return p;
}
const platform::NumericPicture& rate_picture() {
  static const auto p = platform::NumericPicture::parse("@E ###.##");
  return p;
}

// A raw mode byte through console output, copied to the printer by the echo.
void send_mode_byte(PrinterChannel& p, char byte) {
  p.set_echo(true);
  p.console_out(std::string(1, byte));
  p.set_echo(false);
}

// A total line: the label at column 37, the value at column 57.
void total_line(PrinterChannel& p, int row, const char* label, double value) {
  p.say(row, 37, label);
  p.say(row, 57, platform::format_picture(value, money_picture()));
}

void page_test(Runtime& rt, PrintedListing& v) {
  if (v.LIN >= 62) CABECALHO(rt, v);
}

void detail_line(PrinterChannel& p, int row, const platform::Table& t, double TOTALCBDI) {
  p.say(row, 1, t.text("NORDEM"));
  p.say(row, 5, t.text("COMPOSICAO"));
  p.say(row, 19, t.text("UNIDADE"));
  p.say(row, 25, platform::format_picture(t.number("QUANTIDADE"), quantity_picture()));
  p.say(row, 37, platform::format_picture(t.number("VALOR"), money_picture()));
  p.say(row, 57, platform::format_picture(t.number("BDIN"), rate_picture()));
  p.say(row, 65, platform::format_picture(TOTALCBDI, money_picture()));
}

bool same_category(const std::string& a, const std::string& b) {
  return a.substr(0, 2) == b.substr(0, 2);
}

// The row pass and the closing totals, on the printer channel.
void print_rows(Runtime& rt, platform::Table& t) {
  PrinterChannel& p = rt.printer;
  PrintedListing v;
  v.ORCANT = t.text("ORCAMENTO");
  v.COMPANT = t.text("COMPOSICAO");
  for (; !t.eof(); t.skip()) {
    page_test(rt, v);
    const std::string ORCAMENTO = t.text("ORCAMENTO");
    if (ORCAMENTO != v.ORCANT) {
      ++v.LIN;
      total_line(p, v.LIN, kCategoryTotal, v.T1);
      ++v.LIN;
      total_line(p, v.LIN, kBudgetTotal, v.T2);
      v.T1 = 0;
      v.T2 = 0;
      v.ORCANT = ORCAMENTO;
      v.COMPANT = t.text("COMPOSICAO");
      CABECALHO(rt, v);
    }
    const std::string COMPOSICAO = t.text("COMPOSICAO");
    if (!same_category(COMPOSICAO, v.COMPANT)) {
      ++v.LIN;
      page_test(rt, v);
      total_line(p, v.LIN, kCategoryTotal, v.T1);
      v.LIN += 2;
      v.T1 = 0;
      v.COMPANT = COMPOSICAO;
    }
    const tables::ItemTotals totals = tables::item_totals(t);
    detail_line(p, v.LIN, t, totals.with_overhead);
    v.T1 += totals.with_overhead;
    v.T2 += totals.with_overhead;
    v.T3 += totals.with_overhead;
    ++v.LIN;
  }
  ++v.LIN;
  page_test(rt, v);
  total_line(p, v.LIN, kCategoryTotal, v.T1);
  v.LIN += 2;
  page_test(rt, v);
  total_line(p, v.LIN, kBudgetTotal, v.T2);
  v.LIN += 2;
  page_test(rt, v);
  total_line(p, v.LIN, kGrandTotal, v.T3);
  p.eject();
  p.end_listing();
}

}  // namespace

void CABECALHO(Runtime& rt, PrintedListing& v) {
  PrinterChannel& p = rt.printer;
  const std::string hyphens(60, '-');
  p.eject();
  send_mode_byte(p, kDC2);
  p.say(1, 2, std::string{kEsc, 'E'} + hyphens);  // emphasized printing on
  p.say(2, 2, "DATA : " + rt.today());
  p.say(3, 2, listing_title_line(v.PAG));
  p.say(4, 2, hyphens + std::string{kEsc, 'F'});  // emphasized printing off
  send_mode_byte(p, kSI);
  p.say(5, 2, "NUMERO DO ORCAMENTO: " + rt.tables.table().text("ORCAMENTO"));
  p.say(7, 1, "SEQ  COMPOSICAO   UNID     QUANTIDADE      BDI          PRECO               TOTAL");
  v.LIN = 8;
  ++v.PAG;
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
