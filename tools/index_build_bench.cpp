// Benchmark (not a test): building the index "indice" on generated proposals, timed in the
// same run against `LC_ALL=C sort` of the same key texts written one per line.
//
//   build-bench/index_build_bench [rows ...] [--dir FOLDER]      (default: 100000 1000000)
//
// For each size it writes a proposal table of that many rows and the file of its keys,
// then times, each in a process of its own, in five pairs whose order alternates: opening
// the table and building "indice" on "orcamento+nordem+composicao" (file written and
// closed); and sort reading the keys and writing them sorted to a file. It prints the
// median time of each, the median ratio and the peak memory (maximum resident set) of each. Target:
// ratio at most 1.0 on 1 000 000 rows.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/bench_support.h"

namespace {

using bench::median_of_five_pairs;
using bench::Pairs;
using bench::Run;

// Writes a proposal of n rows and the file of its keys, one per line.
void generate(const std::string& table, const std::string& keys, std::uint32_t n) {
  bench::Draw num;
  bench::LinesFile out(keys);
  bench::write_proposal(table, n, [&](char* r, std::uint32_t) {
    // Budgets of a few thousand items, item numbers, composition codes "CC.SSS.NNN".
    char key[256], amounts[256];
    std::snprintf(key, sizeof key, "%-6d%04d%02d.%03d.%03d   ", 1 + num(300), 1 + num(9999),
                  1 + num(20), num(1000), num(1000));
    std::snprintf(amounts, sizeof amounts, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                  num(1000000) / 100.0, 25.0, 25.0, 4.27);
    bench::put_row(r, key, "SERVICO DE OBRA GERADO PARA MEDIR A CONSTRUCAO DO INDICE    ", amounts);
    out.line(r + 1, 23);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const bench::Arguments args = bench::parse_arguments(argc, argv, {100000, 1000000});
  const bench::WorkFolder work(args.folder);
  const std::string& folder = work.path();

  std::printf("%10s %12s %12s %7s %14s %14s\n", "rows", "index (s)", "sort (s)", "ratio",
              "index peak MB", "sort peak MB");
  bool on_target = true;
  for (std::uint32_t n : args.sizes) {
    const std::string table = folder + "/DBENCH.DBF", keys = folder + "/keys.txt";
    generate(table, keys, n);
    const Pairs runs = median_of_five_pairs(
        [&] { return bench::time_index_build(table, folder + "/indice.ntx", false); },
        [&] { return bench::time_sort(keys, folder + "/sorted.txt"); });
    const double ratio = runs.ratio;
    std::printf("%10u %12.3f %12.3f %7.2f %14.1f %14.1f\n", n, runs.step.seconds,
                runs.baseline.seconds, ratio, runs.step.peak_mb(), runs.baseline.peak_mb());
    if (n >= 1000000 && ratio > 1.0) on_target = false;
  }
  std::printf("target (index build <= 1.0 x sort on 1 000 000 rows): %s\n",
              on_target ? "met" : "NOT met");
  return 0;
}
