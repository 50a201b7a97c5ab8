// Benchmark (not a test): the spreadsheet listing of a generated proposal, timed in the same
// run against `LC_ALL=C sort` of the same rows written one per line.
//
//   build-bench/spreadsheet_listing_bench [rows ...] [--dir FOLDER]      (default: 1000000)
//
// For each size and each order of the rows (delivered and shuffled, see
// bench::write_listing_proposal; four overhead rates, a fifth on one row in a thousand) it
// writes a proposal table and the file of its rows as text, then runs five alternating
// pairs, each run in a process of its own: RELATXLS from the typed proposal number to its
// return on a headless terminal (export table created, "indice" built, the confirmation,
// every line appended, the table renamed to ".xls", the opener `true` run), and sort reading
// the rows and writing them sorted to a file. It prints the medians: the listing from its
// confirmation to its end and the whole process, sort, the ratios of each pair, the peak
// memory (maximum resident set) of each and the listing's size; then the listing's peak on
// a tenth of the rows, to show that it streams (its peak is that of the index build plus a
// few megabytes). Target on 1 000 000 rows, from the confirmation to the end: at most
// 1.0 x sort on delivered rows and 1.2 x on shuffled rows.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/run/runtime.h"
#include "reports/spreadsheet_listing.h"
#include "tools/bench_support.h"

namespace {

// Writes the proposal "DB00001.DBF" of n rows into the folder and the file of its rows.
void generate(const std::string& folder, const std::string& rows_file, std::uint32_t n,
              bool shuffled) {
  bench::write_listing_proposal(folder + "/DB00001.DBF", rows_file, n, shuffled,
                                "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM EM PLANILHA    ",
                                [](bench::Draw& num) {
                                  static const double rates[4] = {25.0, 25.0, 15.0, 20.0};
                                  return num(1000) == 0 ? 30.0 : rates[num(4)];
                                });
}

// The key after the confirmation: any key for the closing note.
bench::Run time_listing(const std::string& folder) {
  std::filesystem::remove(folder + "/XB00001.xls");
  return bench::time_listing_in_child(1, [&](bench::ConfirmTerminal& term) {
    std::filesystem::current_path(folder);
    platform::Settings settings;
    settings.opener = "true";
    platform::Runtime rt(term, settings);
    rt.tables.set_hide_deleted(true);
    term.type("B00001");
    term.type("S");
    term.push(' ');
    reports::RELATXLS(rt);
    if (!std::filesystem::exists("XB00001.xls")) throw std::runtime_error("no listing written");
  });
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Arguments args = bench::parse_arguments(argc, argv, {1000000});
  const bench::WorkFolder work(args.folder);
  const std::string& folder = work.path();

  bench::print_paired_heading();
  bool on_target = true;
  for (std::uint32_t n : args.sizes) {
    const std::string rows = folder + "/rows.txt";
    for (const bool shuffled : {false, true}) {
      generate(folder, rows, std::max<std::uint32_t>(1, n / 10), shuffled);
      const bench::Run tenth = time_listing(folder);
      generate(folder, rows, n, shuffled);
      const bench::Paired p = bench::paired_with_sort([&] { return time_listing(folder); }, rows,
                                                      folder + "/sorted.txt");
      bench::print_paired(n, shuffled, p, bench::file_mb(folder + "/XB00001.xls"));
      std::printf("%10s listing peak MB on %u rows: %.1f\n", "", std::max<std::uint32_t>(1, n / 10),
                  tenth.peak_mb());
      if (n >= 1000000 && p.ratio > bench::listing_target(shuffled)) on_target = false;
    }
  }
  std::printf(
      "target (spreadsheet listing, 1 000 000 rows, confirmation to end: <= 1.0 x sort "
      "delivered, <= 1.2 x shuffled): %s\n",
      on_target ? "met" : "NOT met");
  return 0;
}
