// Benchmark (not a test): the document listing of generated proposals, timed in the same run
// against `LC_ALL=C sort` of the same rows written one per line.
//
//   build-bench/document_listing_bench [rows ...] [--dir FOLDER]      (default: 100000 1000000)
//
// For each size and each order of the rows (delivered and shuffled, see
// bench::write_listing_proposal; four overhead rates) it writes a proposal table and the
// file of its rows as text, then runs five alternating pairs, each run in a process of its
// own: RELDOC from the proposal question to the closed "anexod.doc" ("indice" built, the
// confirmation, every page written; the opener is `true`), and sort reading the rows and
// writing them sorted to a file. It prints the medians: the listing from its confirmation to
// its end and the whole process, sort, the ratios of each pair, the peak memory (maximum
// resident set) of each and the file's size. Target on 1 000 000 rows, from the
// confirmation to the end: at most 1.0 x sort on delivered rows and 1.2 x on shuffled rows;
// memory flat in the row count beyond the index keys.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/run/runtime.h"
#include "reports/document_listing.h"
#include "tools/bench_support.h"

namespace {

constexpr const char* kNumber = "B00001";  // the table "DB00001.DBF"

bench::Run time_listing(const std::string& folder) {
  return bench::time_listing_in_child(0, [&](bench::ConfirmTerminal& term) {
    std::filesystem::current_path(folder);
    platform::Settings settings;
    settings.opener = "true";
    platform::Runtime rt(term, settings);
    rt.tables.set_hide_deleted(true);
    term.type(kNumber);
    term.type("S");
    reports::RELDOC(rt);
    if (term.pending() != 0 || !std::filesystem::exists("anexod.doc")) ::_exit(1);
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
    const std::string table = folder + "/D" + kNumber + ".DBF", lines = folder + "/rows.txt";
    for (const bool shuffled : {false, true}) {
      bench::write_listing_proposal(table, lines, n, shuffled,
                                    "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM EM DOCUMENTO   ",
                                    [](bench::Draw& num) {
                                      static const double rates[] = {25, 25, 25, 15, 20, 30};
                                      return rates[num(6)];
                                    });
      const bench::Paired p = bench::paired_with_sort([&] { return time_listing(folder); }, lines,
                                                      folder + "/sorted.txt");
      bench::print_paired(n, shuffled, p, bench::file_mb(folder + "/anexod.doc"));
      if (n >= 1000000 && p.ratio > bench::listing_target(shuffled)) on_target = false;
    }
  }
  std::printf(
      "target (document listing, 1 000 000 rows, confirmation to end: <= 1.0 x sort "
      "delivered, <= 1.2 x shuffled): %s\n",
      on_target ? "met" : "NOT met");
  return 0;
}
