// Benchmark (not a test): the price entry's step from the rate prompt to the composition
// prompt on generated proposals, timed in the same run against `LC_ALL=C sort` of the two
// key sets of the same rows.
//
//   build/entry_step_bench [rows ...] [--dir FOLDER] [--phases]   (default: 100000 1000000)
//
// For each size it writes a proposal of that many rows (three overhead rates, a fourth on
// a few rows, one row in fifty deleted) and the files of its two key sets, then times, each
// in a process of its own and best of three: the entry step as the entry runs it, deleted
// rows hidden (opening the proposal, the rate scan, the new rates checked and written back
// into BDIN, "compi" and "indice" built, the table closed); and sort reading each key set
// and writing it sorted to a file, the two runs one after the other. It prints both times,
// their ratio and the peak memory (maximum resident set) of each. Target: ratio at most 1.0
// on 1 000 000 rows.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "entry/rate_entry.h"
#include "platform/headless_terminal.h"
#include "platform/runtime.h"
#include "platform/table/table.h"
#include "tables/indexes.h"
#include "tables/proposal.h"

extern char** environ;

namespace {

struct Run {
  double seconds = 0;
  long peak_kib = 0;
};

const std::vector<platform::ColumnSpec> kColumns{
    {"ORCAMENTO", 'C', 6, 0},  {"NORDEM", 'C', 4, 0},  {"COMPOSICAO", 'C', 13, 0},
    {"DESCRICAO", 'C', 60, 0}, {"UNIDADE", 'C', 5, 0}, {"QUANTIDADE", 'N', 12, 2},
    {"VALOR", 'N', 14, 2},     {"BDI", 'N', 6, 2},     {"BDIN", 'N', 6, 2},
    {"PERCENTUAL", 'N', 6, 2},
};

// Writes a proposal of n rows with three overhead rates (and a fourth the entry leaves
// alone) and one row in fifty deleted, and the files of its two key sets, one key per line.
void generate(const std::string& table, const std::string& indice_keys,
              const std::string& compi_keys, std::uint32_t n) {
  platform::DbfFile::create(table, kColumns, std::time(nullptr));
  auto file = platform::DbfFile::open_exclusive(table);
  const auto len = static_cast<std::size_t>(file->row_length());
  std::mt19937 rng(12345);
  auto num = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
  FILE* indice = std::fopen(indice_keys.c_str(), "wb");
  FILE* compi = std::fopen(compi_keys.c_str(), "wb");
  const double rates[] = {25.0, 22.5, 18.75, 30.0};
  constexpr std::uint32_t kBatch = 10000;
  std::string rows;
  char buf[256];
  for (std::uint32_t done = 0; done < n;) {
    const std::uint32_t batch = std::min(kBatch, n - done);
    rows.assign(batch * len, ' ');
    for (std::uint32_t i = 0; i < batch; ++i) {
      char* r = rows.data() + i * len;
      if (num(50) == 0) r[0] = '*';
      // Budgets of a few thousand items, item numbers, composition codes "CC.SSS.NNN".
      std::snprintf(buf, sizeof buf, "%-6d%04d%02d.%03d.%03d   ", 1 + num(300), 1 + num(9999),
                    1 + num(20), num(1000), num(1000));
      std::memcpy(r + 1, buf, 23);
      std::memcpy(r + 24, "SERVICO DE OBRA GERADO PARA MEDIR A ENTRADA DE PRECOS      ", 60);
      std::memcpy(r + 84, "M2   ", 5);
      const double rate = rates[num(100) < 97 ? num(3) : 3];
      std::snprintf(buf, sizeof buf, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                    num(1000000) / 100.0, rate, rate, 4.27);
      std::memcpy(r + 89, buf, 44);
      std::fwrite(r + 1, 1, 23, indice);
      std::fputc('\n', indice);
      std::fwrite(r + 11, 1, 13, compi);
      std::fwrite(r + 1, 1, 10, compi);
      std::fputc('\n', compi);
    }
    file->append_rows(rows.data(), batch);
    done += batch;
  }
  std::fclose(indice);
  std::fclose(compi);
  file->close();
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Run wait_for(pid_t pid, std::chrono::steady_clock::time_point t0) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Run r{since(t0), usage.ru_maxrss};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a timed run failed\n");
    std::exit(1);
  }
  return r;
}

bool show_phases = false;

// The entry step in a process of its own, in the proposal's folder. With --phases the
// process prints the time of each part.
Run time_entry(const std::string& folder, const std::string& name) {
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<std::pair<const char*, double>> phases;
    auto phase = [&, t = std::chrono::steady_clock::now()](const char* what) mutable {
      phases.emplace_back(what, since(t));
      t = std::chrono::steady_clock::now();
    };
    try {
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
      if (!tables::build_index(rt, tables::kCompi)) ::_exit(1);
      phase("compi");
      if (!tables::build_index(rt, tables::kIndice)) ::_exit(1);
      phase("indice");
      rt.tables.close_all();
      phase("close");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ::_exit(1);
    }
    if (show_phases) {
      for (auto& [what, seconds] : phases) std::printf("  %s %.3f s", what, seconds);
      std::printf("\n");
      std::fflush(stdout);
    }
    ::_exit(0);
  }
  return wait_for(pid, t0);
}

Run time_sort(const std::string& keys, const std::string& sorted) {
  std::vector<std::string> env_strings{"LC_ALL=C"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_strings.emplace_back(*e);
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string a0 = "sort", a1 = keys, a2 = "-o", a3 = sorted;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "sort", nullptr, nullptr, argv, env.data()) != 0) {
    std::fprintf(stderr, "cannot start sort\n");
    std::exit(1);
  }
  return wait_for(pid, t0);
}

// Both key sets sorted, one run after the other; the larger peak of the two.
Run time_both_sorts(const std::string& folder) {
  const Run a = time_sort(folder + "/indice_keys.txt", folder + "/indice_sorted.txt");
  const Run b = time_sort(folder + "/compi_keys.txt", folder + "/compi_sorted.txt");
  return {a.seconds + b.seconds, std::max(a.peak_kib, b.peak_kib)};
}

template <typename F>
Run best_of_three(F f) {
  Run best = f();
  for (int i = 0; i < 2; ++i) {
    Run r = f();
    if (r.seconds < best.seconds) best.seconds = r.seconds;
    if (r.peak_kib > best.peak_kib) best.peak_kib = r.peak_kib;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::uint32_t> sizes;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
      folder = argv[++i];
    else if (std::strcmp(argv[i], "--phases") == 0)
      show_phases = true;
    else
      sizes.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
  }
  if (sizes.empty()) sizes = {100000, 1000000};
  const bool own_folder = folder.empty();
  if (own_folder) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarnevio-bench-XXXXXX").string();
    folder = ::mkdtemp(tmpl.data());
  }
  folder = std::filesystem::absolute(folder).string();

  std::printf("%10s %12s %12s %7s %14s %14s\n", "rows", "entry (s)", "sorts (s)", "ratio",
              "entry peak MB", "sort peak MB");
  bool on_target = true;
  for (std::uint32_t n : sizes) {
    // The entry lowers the rates on every run: each run starts from a fresh copy.
    const std::string table = folder + "/PBENCH.DBF", copy = folder + "/PBENCH.ORIG";
    generate(copy, folder + "/indice_keys.txt", folder + "/compi_keys.txt", n);
    const Run entry = best_of_three([&] {
      std::filesystem::copy_file(copy, table, std::filesystem::copy_options::overwrite_existing);
      return time_entry(folder, "PBENCH.DBF");
    });
    const Run sort = best_of_three([&] { return time_both_sorts(folder); });
    const double ratio = entry.seconds / sort.seconds;
    std::printf("%10u %12.3f %12.3f %7.2f %14.1f %14.1f\n", n, entry.seconds, sort.seconds, ratio,
                entry.peak_kib / 1024.0, sort.peak_kib / 1024.0);
    if (n >= 1000000 && ratio > 1.0) on_target = false;
  }
  std::printf("target (entry step <= 1.0 x sort of its two key sets on 1 000 000 rows): %s\n",
              on_target ? "met" : "NOT met");
  if (own_folder) std::filesystem::remove_all(folder);
  return 0;
}
