#include "reports/preview.h"

#include <string>

#include "platform/forms/field_editor.h"
#include "platform/run/error_dialog.h"
#include "platform/table/table.h"
#include "reports/overhead_groups.h"
#include "reports/report_proposal.h"
#include "shell/platform_calls.h"
#include "tables/money.h"

namespace reports {

using platform::Runtime;
using platform::Table;

namespace {

constexpr const char* kMoneyPicture = "@E ###,###,###,###,###,###.##";

// The working values of one preview: the three overhead-rate groups with their sums, and
// the sum of the totals without overhead.
struct PreviewTotals {
  OverheadGroups groups;
  double TOTALSBDI = 0;
};

// One row's part in the totals: the group it founds, if any, its overhead in every group
// whose rate it carries and its total without overhead.
void add_row(PreviewTotals& p, const Table& table) {
  const double BDIN = table.number("BDIN");
  const tables::ItemTotals item =
      tables::item_totals(table.number("VALOR"), table.number("QUANTIDADE"), BDIN);
  p.groups.add(BDIN, item.overhead);
  p.TOTALSBDI += item.without_overhead;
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

// A result line: the label at column 20 and the value two columns after its last character.
void result_line(Runtime& rt, int row, const std::string& label, double value) {
  rt.screen.put(row, 20, label);
  platform::show_number_field(rt, row, 20 + static_cast<int>(label.size()) + 1, value,
                              kMoneyPicture);
}

void show_results(Runtime& rt, const PreviewTotals& p) {
  const OverheadGroups& g = p.groups;
  const double T1 = g.sum(0), T2 = g.sum(1), T3 = g.sum(2);
  // With three rate lines there are six lines: the box grows one row upwards so that the
  // last line stays above its bottom border; otherwise the lines start at row 13.
  const bool six_lines = g.rate(1) != 0 && g.rate(2) != 0;
  const int top = six_lines ? 11 : 12;
  rt.screen.box(top, 19, 18, 72, 2);

  int LIN = top + 1;
  result_line(rt, LIN, "Total sem BDI    : ", p.TOTALSBDI);
  ++LIN;
  result_line(rt, LIN, "Total BDI (" + rate_text(g.rate(0)) + "): ", T1);
  if (g.rate(1) != 0) {
    ++LIN;
    result_line(rt, LIN, "Total BDI (" + rate_text(g.rate(1)) + "): ", T2);
  }
  if (g.rate(2) != 0) {
    ++LIN;
    result_line(rt, LIN, "Total BDI (" + rate_text(g.rate(2)) + "): ", T3);
  }
  ++LIN;
  const double TOTALBDI = (T1 + T2) + T3;
  result_line(rt, LIN, "Total BDIs       : ", TOTALBDI);
  ++LIN;
  const double TOTALG = ((p.TOTALSBDI + T1) + T2) + T3;
  result_line(rt, LIN, "Total Geral      : ", TOTALG);
  platform::clear_fields(rt);
}

void clean_up(Runtime& rt) {
  clear_report_area(rt);
  shell::close_all_tables(rt);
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
