// Benchmark (not a test): the spreadsheet listing of a generated proposal, timed in the same
// run against `LC_ALL=C sort` of the same rows written one per line.
//
//   build-bench/spreadsheet_listing_bench [rows ...] [--ordered] [--dir FOLDER]
//                                                                      (default: 1000000)
//
// For each size it writes a proposal table of that many rows (a few hundred budgets, four
// overhead rates), in no particular order, or with --ordered in the order of its index as
// proposals usually arrive, and the file of its rows as text, then times, each
// in a process of its own and best of three: RELATXLS from the typed proposal number to its
// return on a headless terminal (export table created, "indice" built, every line
// appended, the table renamed to ".xls", the opener "true" run); and sort reading the rows
// and writing them sorted to a file. It prints both times, their ratio and the peak memory
// (maximum resident set) of each; then the index build alone, whose time and memory are part
// of the listing's, and the listing's peak on a tenth of the rows. The listing streams: its
// peak stays that of the index build plus a few megabytes. Target: ratio at most 1.5 on
// 1 000 000 rows.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/console/headless_terminal.h"
#include "platform/run/runtime.h"
#include "reports/spreadsheet_listing.h"
#include "tools/bench_support.h"

namespace {

using bench::Run;

// Writes the proposal "DB00001.DBF" of n rows into the folder and the file of its rows.
void generate(const std::string& folder, const std::string& rows_file, std::uint32_t n,
              bool ordered) {
  bench::Draw num;
  const double rates[4] = {25.0, 25.0, 15.0, 20.0};
  bench::LinesFile out(rows_file);
  bench::write_proposal(folder + "/DB00001.DBF", n, [&](char* r, std::uint32_t k) {
    char key[256], amounts[256];
    if (ordered)
      std::snprintf(key, sizeof key, "%06u%04u%02d.%03d.%03d   ", 1 + k / 3500, 1 + k % 3500,
                    1 + num(20), num(1000), num(1000));
    else
      std::snprintf(key, sizeof key, "%-6d%04d%02d.%03d.%03d   ", 1 + num(300), 1 + num(9999),
                    1 + num(20), num(1000), num(1000));
    const double rate = num(1000) == 0 ? 30.0 : rates[num(4)];
    std::snprintf(amounts, sizeof amounts, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                  num(1000000) / 100.0, rate, rate, 4.27);
    bench::put_row(r, key, "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM EM PLANILHA    ", amounts);
    out.line(r + 1, bench::kProposalTextLength);
  });
}

Run time_listing(const std::string& folder) {
  std::filesystem::remove(folder + "/XB00001.xls");
  return bench::time_in_child([&] {
    std::filesystem::current_path(folder);
    platform::HeadlessTerminal term;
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
  bool ordered = false;
  const bench::Arguments args =
      bench::parse_arguments(argc, argv, {1000000}, {{"--ordered", &ordered}});
  const bench::WorkFolder work(args.folder);
  const std::string& folder = work.path();

  std::printf("rows %s\n", ordered ? "in index order" : "in no particular order");
  std::printf("%10s %12s %12s %7s %10s %16s %14s %14s %18s\n", "rows", "listing (s)", "sort (s)",
              "ratio", "index (s)", "listing peak MB", "sort peak MB", "index peak MB",
              "peak at 1/10 MB");
  bool on_target = true;
  for (std::uint32_t n : args.sizes) {
    const std::string rows = folder + "/rows.txt";
    generate(folder, rows, std::max<std::uint32_t>(1, n / 10), ordered);
    const Run tenth = time_listing(folder);
    generate(folder, rows, n, ordered);
    const Run listing = bench::best_of_three(time_listing, folder);
    const Run sort = bench::best_of_three(bench::time_sort, rows, folder + "/sorted.txt");
    // The index build alone: the share of the listing that is not the listing's own, in time
    // and in memory (the engine holds the index's keys in memory).
    const Run index = bench::best_of_three(bench::time_index_build, folder + "/DB00001.DBF",
                                           folder + "/indice", true);
    const double ratio = listing.seconds / sort.seconds;
    std::printf("%10u %12.3f %12.3f %7.2f %10.3f %16.1f %14.1f %14.1f %18.1f\n", n, listing.seconds,
                sort.seconds, ratio, index.seconds, listing.peak_mb(), sort.peak_mb(),
                index.peak_mb(), tenth.peak_mb());
    if (n >= 1000000 && ratio > 1.5) on_target = false;
  }
  std::printf("target (spreadsheet listing <= 1.5 x sort on 1 000 000 rows): %s\n",
              on_target ? "met" : "NOT met");
  return 0;
}
