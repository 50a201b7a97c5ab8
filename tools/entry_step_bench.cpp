// Benchmark (not a test): the price entry's step from the rate prompt to the composition
// prompt on generated proposals, timed in the same run against `LC_ALL=C sort` of the two
// key sets of the same rows.
//
//   build-bench/entry_step_bench [rows ...] [--dir FOLDER] [--phases]   (default: 100000 1000000)
//
// For each size it writes a proposal of that many rows (three overhead rates, a fourth on
// a few rows, one row in fifty deleted) and the files of its two key sets, then times, each
// in a process of its own, in five pairs whose order alternates: the entry step as the entry
// runs it, deleted rows hidden (opening the proposal, the rate scan, the new rates checked
// and written back into BDIN, "compi" and "indice" built from one pass, the table closed);
// and sort reading each key set and writing it sorted to a file, the two runs one after the
// other. It prints the median time of each, the median ratio and the peak memory (maximum
// resident set) of each. Target: ratio at most 0.5 on 1 000 000 rows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "entry/rate_entry.h"
#include "platform/console/headless_terminal.h"
#include "platform/run/runtime.h"
#include "tables/indexes.h"
#include "tables/proposal.h"
#include "tools/bench_support.h"

namespace {

using bench::median_of_five_pairs;
using bench::Pairs;
using bench::Run;

// Writes a proposal of n rows with three overhead rates (and a fourth the entry leaves
// alone) and one row in fifty deleted, and the files of its two key sets, one key per line.
void generate(const std::string& table, const std::string& indice_keys,
              const std::string& compi_keys, std::uint32_t n) {
  bench::Draw num;
  bench::LinesFile indice(indice_keys);
  bench::LinesFile compi(compi_keys);
  const double rates[] = {25.0, 22.5, 18.75, 30.0};
  bench::write_proposal(table, n, [&](char* r, std::uint32_t) {
    if (num(50) == 0) r[0] = '*';
    // Budgets of a few thousand items, item numbers, composition codes "CC.SSS.NNN".
    char key[256], amounts[256];
    std::snprintf(key, sizeof key, "%-6d%04d%02d.%03d.%03d   ", 1 + num(300), 1 + num(9999),
                  1 + num(20), num(1000), num(1000));
    const double rate = rates[num(100) < 97 ? num(3) : 3];
    std::snprintf(amounts, sizeof amounts, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                  num(1000000) / 100.0, rate, rate, 4.27);
    bench::put_row(r, key, "SERVICO DE OBRA GERADO PARA MEDIR A ENTRADA DE PRECOS      ", amounts);
    indice.line(r + 1, 23);
    compi.part(r + 11, 13);
    compi.line(r + 1, 10);
  });
}

bool show_phases = false;

// The entry step in a process of its own, in the proposal's folder. With --phases the
// process prints the time of each part.
Run time_entry(const std::string& folder, const std::string& name) {
  return bench::time_in_child([&] {
    std::vector<std::pair<const char*, double>> phases;
    auto phase = [&, t = std::chrono::steady_clock::now()](const char* what) mutable {
      phases.emplace_back(what, bench::since(t));
      t = std::chrono::steady_clock::now();
    };
    if (::chdir(folder.c_str()) != 0) ::_exit(1);
    platform::HeadlessTerminal term;
    platform::Runtime rt(term);
    rt.tables.set_hide_deleted(true);
    if (!tables::ABRE(rt, name)) ::_exit(1);
    platform::Table& table = rt.tables.table();
    phase("open");
    entry::RateGroups groups = entry::scan_rate_groups(table);
    phase("rate scan");
    // Each group's rate lowered by one point, checked as the prompts check it.
    for (entry::RateGroup& g : groups.group) {
      g.new_rate = g.old_rate > 1 ? g.old_rate - 1 : g.old_rate;
      if (!table.fits("BDIN", g.new_rate)) ::_exit(1);
    }
    entry::write_rates(rt, table, groups);
    phase("write-back");
    table.go_top();
    if (!tables::build_indexes(rt, {tables::kCompi, tables::kIndice})) ::_exit(1);
    phase("compi and indice");
    rt.tables.close_all();
    phase("close");
    if (show_phases) {
      for (auto& [what, seconds] : phases) std::printf("  %s %.3f s", what, seconds);
      std::printf("\n");
      std::fflush(stdout);
    }
  });
}

// Both key sets sorted, one run after the other; the larger peak of the two.
Run time_both_sorts(const std::string& folder) {
  const Run a = bench::time_sort(folder + "/indice_keys.txt", folder + "/indice_sorted.txt");
  const Run b = bench::time_sort(folder + "/compi_keys.txt", folder + "/compi_sorted.txt");
  return {a.seconds + b.seconds, std::max(a.peak_kib, b.peak_kib)};
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Arguments args =
      bench::parse_arguments(argc, argv, {100000, 1000000}, {{"--phases", &show_phases}});
  const bench::WorkFolder work(args.folder);
  const std::string& folder = work.path();

  std::printf("%10s %12s %12s %7s %14s %14s\n", "rows", "entry (s)", "sorts (s)", "ratio",
              "entry peak MB", "sort peak MB");
  bool on_target = true;
  for (std::uint32_t n : args.sizes) {
    // The entry lowers the rates on every run: each run starts from a fresh copy.
    const std::string table = folder + "/PBENCH.DBF", copy = folder + "/PBENCH.ORIG";
    generate(copy, folder + "/indice_keys.txt", folder + "/compi_keys.txt", n);
    const Pairs runs = median_of_five_pairs(
        [&] {
          std::filesystem::copy_file(copy, table,
                                     std::filesystem::copy_options::overwrite_existing);
          return time_entry(folder, "PBENCH.DBF");
        },
        [&] { return time_both_sorts(folder); });
    std::printf("%10u %12.3f %12.3f %7.2f %14.1f %14.1f\n", n, runs.step.seconds,
                runs.baseline.seconds, runs.ratio, runs.step.peak_mb(), runs.baseline.peak_mb());
    if (n >= 1000000 && runs.ratio > 0.5) on_target = false;
  }
  std::printf("target (entry step <= 0.5 x sort of its two key sets on 1 000 000 rows): %s\n",
              on_target ? "met" : "NOT met");
  return 0;
}
