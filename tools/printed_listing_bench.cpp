// Benchmark (not a test): the printed "ANEXO D" listing of generated proposals into a file,
// timed in the same run against `LC_ALL=C sort` of the same rows (the table's rows as lines).
//
//   build-bench/printed_listing_bench [rows ...] [--dir FOLDER]      (default: 100000 1000000)
//
// For each size and each order of the rows (delivered and shuffled, see
// bench::write_listing_proposal) it writes a proposal table and the file of its rows, then
// runs five alternating pairs, each run in a process of its own: RELAT1 on a headless
// terminal (the proposal typed, "indice" built, the confirmation, every row listed, the
// printer setting a file in the folder), and sort reading the rows and writing them sorted
// to a file. It prints the medians: the listing from its confirmation to its end and the
// whole process, sort, the ratios of each pair, the peak memory (maximum resident set) of
// each and the listing's size. Target on 1 000 000 rows, from the confirmation to the end:
// at most 1.0 x sort on delivered rows and 1.2 x on shuffled rows; memory flat in the row
// count beyond the index keys.
#include <cstdio>
#include <string>

#include "platform/run/runtime.h"
#include "reports/printed_listing.h"
#include "tools/bench_support.h"

namespace {

// RELAT1 in a child process working in the folder: "B12345" is the table DB12345.DBF.
bench::Run time_listing(const std::string& folder, const std::string& listing) {
  return bench::time_listing_in_child(0, [&](bench::ConfirmTerminal& term) {
    if (::chdir(folder.c_str()) != 0) ::_exit(1);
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

  bench::print_paired_heading();
  bool on_target = true;
  for (std::uint32_t n : args.sizes) {
    const std::string table = folder + "/DB12345.DBF", lines = folder + "/rows.txt";
    const std::string listing = folder + "/listing.prn";
    for (const bool shuffled : {false, true}) {
      bench::write_listing_proposal(table, lines, n, shuffled,
                                    "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM IMPRESSA      ",
                                    [](bench::Draw&) { return 22.5; });
      const bench::Paired p = bench::paired_with_sort([&] { return time_listing(folder, listing); },
                                                      lines, folder + "/sorted.txt");
      bench::print_paired(n, shuffled, p, bench::file_mb(listing));
      if (n >= 1000000 && p.ratio > bench::listing_target(shuffled)) on_target = false;
    }
  }
  std::printf(
      "target (printed listing, 1 000 000 rows, confirmation to end: <= 1.0 x sort "
      "delivered, <= 1.2 x shuffled): %s\n",
      on_target ? "met" : "NOT met");
  return 0;
}
