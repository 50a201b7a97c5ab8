// Benchmark (not a test): the document listing of generated proposals, timed in the same run
// against `LC_ALL=C sort` of the same rows written one per line.
//
//   build/document_listing_bench [rows ...] [--dir FOLDER]      (default: 100000 1000000)
//
// For each size it writes a proposal table of that many rows (budgets of a few thousand
// items, four overhead rates) and the file of its rows as text, then times, each in a
// process of its own and best of three: RELDOC from the proposal question to the closed
// "anexod.doc" (the index "indice" built, both passes over the table, every page written;
// the opener is `true`); and sort reading the rows and writing them sorted to a file. It
// prints both times, their ratio and the peak memory (maximum resident set) of each, then
// the index build alone (open, build "indice", close), which is part of the listing's time
// and all of its growth in memory: the engine holds the index's keys in memory, while the
// listing itself streams over the table. Target: ratio at most 1.5 on 1 000 000 rows.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/console/headless_terminal.h"
#include "platform/run/runtime.h"
#include "reports/document_listing.h"
#include "tools/bench_support.h"

namespace {

using bench::Run;

constexpr const char* kNumber = "B00001";  // the table "DB00001.DBF"

// Writes a proposal of n rows and the file of its rows, one per line.
void generate(const std::string& table, const std::string& lines, std::uint32_t n) {
  bench::Draw num;
  const double rates[] = {25, 25, 25, 15, 20, 30};
  bench::LinesFile out(lines);
  bench::write_proposal(table, n, [&](char* r, std::uint32_t) {
    char key[256], amounts[256];
    std::snprintf(key, sizeof key, "%-6d%04d%02d.%03d.%03d   ", 1 + num(300), 1 + num(9999),
                  1 + num(20), num(1000), num(1000));
    const double rate = rates[num(6)];
    std::snprintf(amounts, sizeof amounts, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                  num(1000000) / 100.0, rate, rate, 4.27);
    bench::put_row(r, key, "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM EM DOCUMENTO   ", amounts);
    out.line(r + 1, bench::kProposalTextLength);
  });
}

Run time_listing(const std::string& folder) {
  return bench::time_in_child([&] {
    std::filesystem::current_path(folder);
    platform::HeadlessTerminal term;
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

  std::printf("%10s %12s %12s %7s %10s %14s %14s %14s %9s\n", "rows", "listing (s)", "sort (s)",
              "ratio", "index (s)", "list peak MB", "sort peak MB", "index peak MB", "file MB");
  bool on_target = true;
  for (std::uint32_t n : args.sizes) {
    const std::string table = folder + "/D" + kNumber + ".DBF", lines = folder + "/rows.txt";
    generate(table, lines, n);
    const Run listing = bench::best_of_three(time_listing, folder);
    const Run sort = bench::best_of_three(bench::time_sort, lines, folder + "/sorted.txt");
    const Run index =
        bench::best_of_three(bench::time_index_build, table, folder + "/indice", true);
    const double ratio = listing.seconds / sort.seconds;
    const double file_mb = bench::file_mb(folder + "/anexod.doc");
    std::printf("%10u %12.3f %12.3f %7.2f %10.3f %14.1f %14.1f %14.1f %9.1f\n", n, listing.seconds,
                sort.seconds, ratio, index.seconds, listing.peak_mb(), sort.peak_mb(),
                index.peak_mb(), file_mb);
    if (n >= 1000000 && ratio > 1.5) on_target = false;
  }
  std::printf("target (document listing <= 1.5 x sort on 1 000 000 rows): %s\n",
              on_target ? "met" : "NOT met");
  return 0;
}
