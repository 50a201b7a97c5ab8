#include "entry/rate_entry.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/entry_prompts.h"
#include "entry/proposal_columns.h"
#include "platform/base/end_signals.h"
#include "platform/base/format.h"
#include "platform/run/error_dialog.h"

namespace entry {
namespace {

std::string misfit_message(const platform::Column& bdin) {
  return "B.D.I. nao cabe na coluna BDIN da proposta (ate " + column_limit_text(bdin) + ")!!!!";
}

// The result of the work on a column's text, remembered for the first few texts met: a
// rate column holds few distinct texts (a rate per group), so the work (the number rule)
// runs about once per text rather than once per row. The texts are told apart as one word
// each; a text longer than a word (no rate column's is) is simply worked on every time.
template <class T>
class TextMemo {
 public:
  template <class Work>
  T operator()(std::string_view text, const Work& work) {
    if (text.size() > sizeof(std::uint64_t)) return work(text);
    std::uint64_t word = 0;
    std::memcpy(&word, text.data(), text.size());
    for (std::size_t i = 0; i < count_; ++i)
      if (seen_[i].word == word && seen_[i].size == text.size()) return seen_[i].result;
    T result = work(text);
    if (count_ < kMost) seen_[count_++] = {word, text.size(), result};
    return result;
  }

 private:
  static constexpr std::size_t kMost = 16;
  struct Entry {
    std::uint64_t word;
    std::size_t size;
    T result;
  };
  std::array<Entry, kMost> seen_{};
  std::size_t count_ = 0;
};

double number_of(std::string_view text) { return platform::text_to_number(text); }

}  // namespace

RateGroups scan_rate_groups(platform::Table& table) {
  RateGroups groups;
  const platform::Column& bdi = table.column_or_throw("BDI");
  const platform::Column& bdin = table.column_or_throw("BDIN");
  TextMemo<double> bdi_value, bdin_value;
  const std::uint32_t run = table.rows_per_run();
  for (std::uint64_t first = 1; first <= table.row_count(); first += run) {
    table.visit_rows(static_cast<std::uint32_t>(first), run, [&](std::string_view row) {
      // Once the three groups are founded no later row founds one: the rows are still
      // read to the end (and their marks checked), nothing more taken from them.
      if (groups.all_collected()) return;
      groups.take_row(bdi_value(platform::Table::column_in(row, bdi), number_of),
                      bdin_value(platform::Table::column_in(row, bdin), number_of));
    });
  }
  table.go_to(table.row_count() + 1);
  return groups;
}

bool presets_fit(const platform::Table& table, const RateGroups& groups) {
  for (int i = 0; i < 3; ++i)
    if (groups.asked(i) && !table.fits("BDIN", groups.group[static_cast<size_t>(i)].new_rate))
      return false;
  return true;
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

bool write_rates(platform::Runtime& rt, platform::Table& table, const RateGroups& groups) {
  // Runs of whole rows, each read and written back in one write from a row boundary to a
  // row boundary, as a single row was before: no write ends inside a row. The rate of a
  // group is formatted once per run; a failed run is tried again whole.
  const platform::Column& bdi = table.column_or_throw("BDI");
  // The new rate of a row follows from its BDI text alone, remembered per text.
  TextMemo<std::optional<double>> rate_of_text;
  auto rate_for_text = [&](std::string_view text) { return groups.rate_for(number_of(text)); };
  auto rate_for_row = [&](std::string_view row) {
    return rate_of_text(platform::Table::column_in(row, bdi), rate_for_text);
  };
  const std::uint32_t run = table.rows_per_run();
  std::uint64_t first = 1;  // the next run: Retry goes on from the run that failed
  const bool written = platform::with_error_dialog(
      rt,
      [&] {
        // All the rates or, for a signal, none: the signal is acted on after the last row.
        // A failure ends the deferring first, so that the dialog acts on signals as any
        // wait for a key does.
        const platform::DeferEndSignals whole_write;
        // A table that may no longer be written gets none of the runs.
        table.check_writable();
        for (; first <= table.row_count(); first += run)
          table.write_numbers("BDIN", static_cast<std::uint32_t>(first), run, rate_for_row);
        return true;
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
  table.go_to(table.row_count() + 1);
  return written;
}

}  // namespace entry
