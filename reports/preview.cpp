#include "reports/preview.h"

#include <string>

#include "platform/errors.h"
#include "platform/fields.h"
#include "platform/format.h"
#include "platform/table/table.h"
#include "reports/report_proposal.h"
#include "tables/money.h"

namespace reports {

using platform::Runtime;
using platform::Table;

namespace {

constexpr const char* kMoneyPicture = "@E ###,###,###,###,###,###.##";

// The working values of one preview: the three overhead-rate groups and the sums.
struct PreviewTotals {
  double BDIN1V = 0, BDIN2V = 0, BDIN3V = 0;
  int CONTBDI1 = 0, CONTBDI2 = 0, CONTBDI3 = 0;
  double T1 = 0, T2 = 0, T3 = 0;
  double TOTALSBDI = 0;
};

// One row's part in the totals: the group it founds, if any, its total without overhead
// and its overhead in every group whose rate it carries.
void add_row(PreviewTotals& p, const Table& table) {
  const double BDIN = table.number("BDIN");
  if (p.CONTBDI1 == 0) {
    p.BDIN1V = BDIN;
    p.CONTBDI1 = 1;
  }
  if (p.CONTBDI2 == 0 && BDIN != p.BDIN1V) {
    p.BDIN2V = BDIN;
    p.CONTBDI2 = 1;
  }
  if (p.CONTBDI3 == 0 && BDIN != p.BDIN1V && BDIN != p.BDIN2V) {
    p.BDIN3V = BDIN;
    p.CONTBDI3 = 1;
  }
  const double VALORSBDI =
      tables::TRUNCAR(table.number("VALOR") * table.number("QUANTIDADE"), 18, 2);
  const auto overhead = [&] { return tables::TRUNCAR(VALORSBDI * BDIN / 100, 18, 2); };
  if (BDIN == p.BDIN1V) p.T1 += overhead();
  if (BDIN == p.BDIN2V) p.T2 += overhead();
  if (BDIN == p.BDIN3V) p.T3 += overhead();
  p.TOTALSBDI += VALORSBDI;
}

// The pass over the table from its first row in the active order to its end. A read that
// fails goes to the error dialog: Retry runs the pass again from the top, Default gives
// no totals.
bool run_pass(Runtime& rt, Table& table, PreviewTotals& totals) {
  bool first = true;
  return platform::with_error_dialog(
      rt,
      [&] {
        if (!first) table.go_top();
        first = false;
        totals = PreviewTotals{};
        while (!table.eof()) {
          add_row(totals, table);
          table.skip();
        }
        return true;
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
}

// A rate as it stands inside its label: six characters with two decimals, blanks removed.
std::string rate_text(double rate) {
  const std::string text = platform::format_fixed(rate, 6, 2);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A result line: the label at column 20 and the value two columns after its last character.
void result_line(Runtime& rt, int row, const std::string& label, double value) {
  rt.screen.put(row, 20, label);
  platform::show_number_field(rt, row, 20 + static_cast<int>(label.size()) + 1, value,
                              kMoneyPicture);
}

void show_results(Runtime& rt, const PreviewTotals& p) {
  // With three rate lines there are six lines: the box grows one row upwards so that the
  // last line stays above its bottom border; otherwise the lines start at row 13.
  const bool six_lines = p.BDIN2V != 0 && p.BDIN3V != 0;
  const int top = six_lines ? 11 : 12;
  rt.screen.box(top, 19, 18, 72, 2);

  int LIN = top + 1;
  result_line(rt, LIN, "Total sem BDI    : ", p.TOTALSBDI);
  ++LIN;
  result_line(rt, LIN, "Total BDI (" + rate_text(p.BDIN1V) + "): ", p.T1);
  if (p.BDIN2V != 0) {
    ++LIN;
    result_line(rt, LIN, "Total BDI (" + rate_text(p.BDIN2V) + "): ", p.T2);
  }
  if (p.BDIN3V != 0) {
    ++LIN;
    result_line(rt, LIN, "Total BDI (" + rate_text(p.BDIN3V) + "): ", p.T3);
  }
  ++LIN;
  const double TOTALBDI = (p.T1 + p.T2) + p.T3;
  result_line(rt, LIN, "Total BDIs       : ", TOTALBDI);
  ++LIN;
  const double TOTALG = ((p.TOTALSBDI + p.T1) + p.T2) + p.T3;
  result_line(rt, LIN, "Total Geral      : ", TOTALG);
  platform::clear_fields(rt);
}

void clean_up(Runtime& rt) {
  clear_report_area(rt);
  rt.tables.close_all();
  rt.tables.select(1);
}

}  // namespace

void CONSUL1(Runtime& rt) {
  std::string ORC(6, ' ');
  rt.screen.clear(4, 0, 24, 79);
  if (!ask_report_proposal(rt, ORC)) return;
  if (!open_report_proposal(rt, ORC)) return;
  Table& table = rt.tables.table();

  rt.screen.box(19, 0, 21, 79, 2);
  PreviewTotals totals;
  if (!run_pass(rt, table, totals)) return;
  show_results(rt, totals);

  rt.screen.put(20, 1, "APERTE UMA TECLA PRA SAIR");
  rt.keys.wait_key();
  clean_up(rt);
}

}  // namespace reports
