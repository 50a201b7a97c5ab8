#include "entry/rate_entry.h"

#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_prompts.h"
#include "entry/proposal_columns.h"
#include "platform/base/format.h"
#include "platform/run/error_dialog.h"

namespace entry {
namespace {

std::string misfit_message(const platform::Column& bdin) {
  return "B.D.I. nao cabe na coluna BDIN da proposta (ate " + column_limit_text(bdin) + ")!!!!";
}

// The value of a column's text, remembered for the first few texts met: a rate column
// holds few distinct texts (a rate per group), so the number rule runs about once per text
// rather than once per row.
class NumberMemo {
 public:
  double operator()(std::string_view text) {
    for (const Entry& e : seen_)
      if (e.text == text) return e.value;
    const double value = platform::text_to_number(text);
    if (seen_.size() < kMost) seen_.push_back({std::string(text), value});
    return value;
  }

 private:
  static constexpr std::size_t kMost = 16;
  struct Entry {
    std::string text;
    double value;
  };
  std::vector<Entry> seen_;
};

}  // namespace

RateGroups scan_rate_groups(platform::Table& table) {
  RateGroups groups;
  const platform::Column& bdi = table.column_or_throw("BDI");
  const platform::Column& bdin = table.column_or_throw("BDIN");
  NumberMemo bdi_value, bdin_value;
  const std::uint32_t run = table.rows_per_run();
  for (std::uint64_t first = 1; first <= table.row_count(); first += run) {
    table.visit_rows(static_cast<std::uint32_t>(first), run, [&](std::string_view row) {
      groups.take_row(bdi_value(platform::Table::column_in(row, bdi)),
                      bdin_value(platform::Table::column_in(row, bdin)));
    });
  }
  table.go_to(table.row_count() + 1);
  return groups;
}

bool ask_rates(platform::Runtime& rt, platform::Table& table, RateGroups& groups, int& lint) {
  const platform::Column& bdi = *table.column("BDI");
  const platform::Column& bdin = *table.column("BDIN");
  lint = 5;
  bool first = true;
  for (int i = 0; i < 3; ++i) {
    if (!groups.asked(i)) continue;
    if (!first) lint += 2;
    first = false;
    RateGroup& g = groups.group[static_cast<size_t>(i)];
    const std::string label = rate_label(old_rate_text(g, bdi.width, bdi.decimals));
    const double preset = g.new_rate;
    while (true) {
      ask_rate(rt, lint, label, g.new_rate, preset);
      if (g.new_rate > g.old_rate) {
        rt.screen.put(23, 3, "B.D.I. Invalido!!!!");
        rt.keys.wait_key();
        return false;
      }
      if (table.fits("BDIN", g.new_rate)) break;
      show_message_row(rt, misfit_message(bdin), true);
    }
  }
  // A group that is not asked (old rate 0) writes the stored rate of its first row, which a
  // damaged column may hold in a form too wide for it: then nothing is written at all.
  for (const RateGroup& g : groups.group) {
    if (table.fits("BDIN", g.new_rate)) continue;
    show_message_row(rt, misfit_message(bdin), false);
    return false;
  }
  return true;
}

void write_rates(platform::Runtime& rt, platform::Table& table, const RateGroups& groups) {
  // Runs of whole rows, each read and written back in one write from a row boundary to a
  // row boundary, as a single row was before: no write ends inside a row. The rate of a
  // group is formatted once per run; a failed run is tried again whole.
  const platform::Column& bdi = table.column_or_throw("BDI");
  NumberMemo bdi_value;
  auto rate_for_row = [&](std::string_view row) {
    return groups.rate_for(bdi_value(platform::Table::column_in(row, bdi)));
  };
  const std::uint32_t run = table.rows_per_run();
  for (std::uint64_t first = 1; first <= table.row_count(); first += run) {
    platform::with_error_dialog(
        rt,
        [&] { table.write_numbers("BDIN", static_cast<std::uint32_t>(first), run, rate_for_row); },
        platform::kAllowRetry);
  }
  table.go_to(table.row_count() + 1);
}

}  // namespace entry
