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
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/headless_terminal.h"
#include "platform/runtime.h"
#include "platform/table/table.h"
#include "reports/spreadsheet_listing.h"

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

// Writes the proposal "DB00001.DBF" of n rows into the folder and the file of its rows.
void generate(const std::string& folder, const std::string& rows_file, std::uint32_t n,
              bool ordered) {
  const std::string table = folder + "/DB00001.DBF";
  platform::DbfFile::create(table, kColumns, std::time(nullptr));
  auto file = platform::DbfFile::open_exclusive(table);
  const auto len = static_cast<std::size_t>(file->row_length());
  std::mt19937 rng(12345);
  auto num = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
  const double rates[4] = {25.0, 25.0, 15.0, 20.0};
  FILE* out = std::fopen(rows_file.c_str(), "wb");
  constexpr std::uint32_t kBatch = 10000;
  std::string rows;
  char buf[256];
  for (std::uint32_t done = 0; done < n;) {
    const std::uint32_t batch = std::min(kBatch, n - done);
    rows.assign(batch * len, ' ');
    for (std::uint32_t i = 0; i < batch; ++i) {
      char* r = rows.data() + i * len;
      const std::uint32_t k = done + i;
      if (ordered)
        std::snprintf(buf, sizeof buf, "%06u%04u%02d.%03d.%03d   ", 1 + k / 3500, 1 + k % 3500,
                      1 + num(20), num(1000), num(1000));
      else
        std::snprintf(buf, sizeof buf, "%-6d%04d%02d.%03d.%03d   ", 1 + num(300), 1 + num(9999),
                      1 + num(20), num(1000), num(1000));
      std::memcpy(r + 1, buf, 23);
      std::memcpy(r + 24, "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM EM PLANILHA    ", 60);
      std::memcpy(r + 84, "M2   ", 5);
      const double rate = num(1000) == 0 ? 30.0 : rates[num(4)];
      std::snprintf(buf, sizeof buf, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                    num(1000000) / 100.0, rate, rate, 4.27);
      std::memcpy(r + 89, buf, 44);
      std::fwrite(r + 1, 1, len - 1, out);
      std::fputc('\n', out);
    }
    file->append_rows(rows.data(), batch);
    done += batch;
  }
  std::fclose(out);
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

Run time_listing(const std::string& folder, const std::string&) {
  std::filesystem::remove(folder + "/XB00001.xls");
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    try {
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
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  return wait_for(pid, t0);
}

// The index build alone (open, build "indice", close): the share of the listing that is not
// the listing's own, in time and in memory (the engine holds the index's keys in memory).
Run time_index(const std::string& folder, const std::string&) {
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    try {
      auto t = platform::Table::open_exclusive(folder + "/DB00001.DBF", true);
      t->build_index(folder + "/indice", "orcamento+nordem+composicao");
      t->close();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  return wait_for(pid, t0);
}

Run time_sort(const std::string& rows, const std::string& sorted) {
  std::vector<std::string> env_strings{"LC_ALL=C"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_strings.emplace_back(*e);
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string a0 = "sort", a1 = rows, a2 = "-o", a3 = sorted;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "sort", nullptr, nullptr, argv, env.data()) != 0) {
    std::fprintf(stderr, "cannot start sort\n");
    std::exit(1);
  }
  return wait_for(pid, t0);
}

Run best_of_three(Run (*f)(const std::string&, const std::string&), const std::string& a,
                  const std::string& b) {
  Run best = f(a, b);
  for (int i = 0; i < 2; ++i) {
    Run r = f(a, b);
    if (r.seconds < best.seconds) best.seconds = r.seconds;
    if (r.peak_kib > best.peak_kib) best.peak_kib = r.peak_kib;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::uint32_t> sizes;
  std::string folder;
  bool ordered = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ordered") == 0)
      ordered = true;
    else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
      folder = argv[++i];
    else
      sizes.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
  }
  if (sizes.empty()) sizes = {1000000};
  const bool own_folder = folder.empty();
  if (own_folder) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarnevio-bench-XXXXXX").string();
    folder = ::mkdtemp(tmpl.data());
  }
  folder = std::filesystem::absolute(folder).string();

  std::printf("rows %s\n", ordered ? "in index order" : "in no particular order");
  std::printf("%10s %12s %12s %7s %10s %16s %14s %14s %18s\n", "rows", "listing (s)", "sort (s)",
              "ratio", "index (s)", "listing peak MB", "sort peak MB", "index peak MB",
              "peak at 1/10 MB");
  bool on_target = true;
  for (std::uint32_t n : sizes) {
    const std::string rows = folder + "/rows.txt";
    generate(folder, rows, std::max<std::uint32_t>(1, n / 10), ordered);
    const Run tenth = time_listing(folder, rows);
    generate(folder, rows, n, ordered);
    const Run listing = best_of_three(time_listing, folder, rows);
    const Run sort = best_of_three(time_sort, rows, folder + "/sorted.txt");
    const Run index = best_of_three(time_index, folder, rows);
    const double ratio = listing.seconds / sort.seconds;
    std::printf("%10u %12.3f %12.3f %7.2f %10.3f %16.1f %14.1f %14.1f %18.1f\n", n, listing.seconds,
                sort.seconds, ratio, index.seconds, listing.peak_kib / 1024.0,
                sort.peak_kib / 1024.0, index.peak_kib / 1024.0, tenth.peak_kib / 1024.0);
    if (n >= 1000000 && ratio > 1.5) on_target = false;
  }
  std::printf("target (spreadsheet listing <= 1.5 x sort on 1 000 000 rows): %s\n",
              on_target ? "met" : "NOT met");
  if (own_folder) std::filesystem::remove_all(folder);
  return 0;
}
