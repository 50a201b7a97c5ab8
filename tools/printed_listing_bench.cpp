// Benchmark (not a test): the printed "ANEXO D" listing of generated proposals into a file,
// timed in the same run against `LC_ALL=C sort` of the same rows (the table's rows as lines).
//
//   build/printed_listing_bench [rows ...] [--dir FOLDER]      (default: 100000 1000000)
//
// For each size it writes a proposal table of that many rows and the file of its rows, then
// times, each in a process of its own and best of three: RELAT1 on a headless terminal
// (the proposal typed, "indice" built, every row listed, the printer setting a file in the
// folder); and sort reading the rows and writing them sorted to a file. It prints both
// times, their ratio, the peak memory (maximum resident set) of each and the listing's size.
// Each size runs twice: rows in delivered order and shuffled (see generate()). Target:
// ratio at most 1.5 on 1 000 000 delivered rows, the listing's memory flat in the row count.
#include <cstdio>
#include <string>

#include "platform/console/headless_terminal.h"
#include "platform/run/runtime.h"
#include "reports/printed_listing.h"
#include "tools/bench_support.h"

namespace {

using bench::Run;

// Writes a proposal of n rows and the file of its rows, one per line. As delivered, the rows
// come budget by budget (3000 items each, in runs of 150 items per category) in item order,
// but one row in a hundred is an item added later, at the end of the table, so that row
// order and index order differ (as in the sample proposal). Shuffled: every row's budget,
// item and category drawn at random, so the index order jumps on every row.
void generate(const std::string& table, const std::string& lines, std::uint32_t n, bool shuffled) {
  bench::Draw num;
  bench::LinesFile out(lines);
  bench::write_proposal(table, n, [&](char* r, std::uint32_t k) {
    int budget = 1 + static_cast<int>(k / 3000), item = 1 + static_cast<int>(k % 3000);
    int category = 1 + static_cast<int>(k % 3000) / 150;
    if (shuffled) {
      budget = 1 + num(300);
      item = 1 + num(9999);
      category = 1 + num(20);
    } else if (num(100) == 0) {
      budget = 1 + num(static_cast<int>(n / 3000) + 1);
      item = 3001 + num(6999);
      category = 1 + num(20);
    }
    char key[256], amounts[256];
    std::snprintf(key, sizeof key, "%06d%04d%02d.%03d.%03d   ", budget, item, category, num(1000),
                  num(1000));
    std::snprintf(amounts, sizeof amounts, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                  num(1000000) / 100.0, 25.0, 22.5, 4.27);
    bench::put_row(r, key, "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM IMPRESSA      ", amounts);
    out.line(r + 1, bench::kProposalTextLength);
  });
}

// RELAT1 in a child process working in the folder: "B12345" is the table DB12345.DBF.
Run time_listing(const std::string& folder, const std::string& listing) {
  return bench::time_in_child([&] {
    if (::chdir(folder.c_str()) != 0) ::_exit(1);
    platform::HeadlessTerminal term;
    platform::Settings settings;
    settings.printer = listing;
    platform::Runtime rt(term, settings);
    rt.tables.set_hide_deleted(true);
    term.type("B12345S");
    reports::RELAT1(rt);
    if (term.pending() != 0) ::_exit(1);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Arguments args = bench::parse_arguments(argc, argv, {100000, 1000000});
  const bench::WorkFolder work(args.folder);
  const std::string& folder = work.path();

  std::printf("%10s %-9s %12s %12s %12s %7s %15s %13s %14s %12s\n", "rows", "order", "listing (s)",
              "of it index", "sort (s)", "ratio", "listing peak MB", "index peak MB",
              "sort peak MB", "listing MB");
  bool on_target = true;
  for (std::uint32_t n : args.sizes) {
    const std::string table = folder + "/DB12345.DBF", lines = folder + "/rows.txt";
    const std::string listing = folder + "/listing.prn";
    for (const bool shuffled : {false, true}) {
      generate(table, lines, n, shuffled);
      const Run print = bench::best_of_three(time_listing, folder, listing);
      // Only the index build that the listing begins with, for the share of the listing's time.
      const Run index =
          bench::best_of_three(bench::time_index_build, table, folder + "/indice.ntx", false);
      const Run sort = bench::best_of_three(bench::time_sort, lines, folder + "/sorted.txt");
      const double ratio = print.seconds / sort.seconds;
      std::printf("%10u %-9s %12.3f %12.3f %12.3f %7.2f %15.1f %13.1f %14.1f %12.1f\n", n,
                  shuffled ? "shuffled" : "delivered", print.seconds, index.seconds, sort.seconds,
                  ratio, print.peak_mb(), index.peak_mb(), sort.peak_mb(), bench::file_mb(listing));
      if (!shuffled && n >= 1000000 && ratio > 1.5) on_target = false;
    }
  }
  std::printf("target (printed listing <= 1.5 x sort on 1 000 000 delivered rows): %s\n",
              on_target ? "met" : "NOT met");
  return 0;
}
