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

#include "platform/headless_terminal.h"
#include "platform/runtime.h"
#include "platform/table/table.h"
#include "reports/printed_listing.h"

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

// Writes a proposal of n rows and the file of its rows, one per line. As delivered, the rows
// come budget by budget (3000 items each, in runs of 150 items per category) in item order,
// but one row in a hundred is an item added later, at the end of the table, so that row
// order and index order differ (as in the sample proposal). Shuffled: every row's budget,
// item and category drawn at random, so the index order jumps on every row.
void generate(const std::string& table, const std::string& lines, std::uint32_t n, bool shuffled) {
  platform::DbfFile::create(table, kColumns, std::time(nullptr));
  auto file = platform::DbfFile::open_exclusive(table);
  const auto len = static_cast<std::size_t>(file->row_length());
  std::mt19937 rng(12345);
  auto num = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
  FILE* out = std::fopen(lines.c_str(), "wb");
  constexpr std::uint32_t kBatch = 10000;
  std::string rows;
  char buf[256];
  for (std::uint32_t done = 0; done < n;) {
    const std::uint32_t batch = std::min(kBatch, n - done);
    rows.assign(batch * len, ' ');
    for (std::uint32_t i = 0; i < batch; ++i) {
      char* r = rows.data() + i * len;
      const std::uint32_t k = done + i;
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
      std::snprintf(buf, sizeof buf, "%06d%04d%02d.%03d.%03d   ", budget, item, category, num(1000),
                    num(1000));
      std::memcpy(r + 1, buf, 23);
      std::memcpy(r + 24, "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM IMPRESSA      ", 60);
      std::memcpy(r + 84, "M2   ", 5);
      std::snprintf(buf, sizeof buf, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                    num(1000000) / 100.0, 25.0, 22.5, 4.27);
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

// RELAT1 in a child process working in the folder: "B12345" is the table DB12345.DBF.
Run time_listing(const std::string& folder, const std::string& listing) {
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    try {
      if (::chdir(folder.c_str()) != 0) ::_exit(1);
      platform::HeadlessTerminal term;
      platform::Settings settings;
      settings.printer = listing;
      platform::Runtime rt(term, settings);
      rt.tables.set_hide_deleted(true);
      term.type("B12345S");
      reports::RELAT1(rt);
      if (term.pending() != 0) ::_exit(1);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  return wait_for(pid, t0);
}

// Only the index build that the listing begins with, for the share of the listing's time.
Run time_index(const std::string& table, const std::string& index) {
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    try {
      auto t = platform::Table::open_exclusive(table);
      t->build_index(index, "orcamento+nordem+composicao");
      t->close();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  return wait_for(pid, t0);
}

Run time_sort(const std::string& lines, const std::string& sorted) {
  std::vector<std::string> env_strings{"LC_ALL=C"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_strings.emplace_back(*e);
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string a0 = "sort", a1 = lines, a2 = "-o", a3 = sorted;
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
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
      folder = argv[++i];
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

  std::printf("%10s %-9s %12s %12s %12s %7s %15s %13s %14s %12s\n", "rows", "order", "listing (s)",
              "of it index", "sort (s)", "ratio", "listing peak MB", "index peak MB",
              "sort peak MB", "listing MB");
  bool on_target = true;
  for (std::uint32_t n : sizes) {
    const std::string table = folder + "/DB12345.DBF", lines = folder + "/rows.txt";
    const std::string listing = folder + "/listing.prn";
    for (const bool shuffled : {false, true}) {
      generate(table, lines, n, shuffled);
      const Run print = best_of_three(time_listing, folder, listing);
      const Run index = best_of_three(time_index, table, folder + "/indice.ntx");
      const Run sort = best_of_three(time_sort, lines, folder + "/sorted.txt");
      const double ratio = print.seconds / sort.seconds;
      std::printf("%10u %-9s %12.3f %12.3f %12.3f %7.2f %15.1f %13.1f %14.1f %12.1f\n", n,
                  shuffled ? "shuffled" : "delivered", print.seconds, index.seconds, sort.seconds,
                  ratio, print.peak_kib / 1024.0, index.peak_kib / 1024.0, sort.peak_kib / 1024.0,
                  static_cast<double>(std::filesystem::file_size(listing)) / (1024.0 * 1024.0));
      if (!shuffled && n >= 1000000 && ratio > 1.5) on_target = false;
    }
  }
  std::printf("target (printed listing <= 1.5 x sort on 1 000 000 delivered rows): %s\n",
              on_target ? "met" : "NOT met");
  if (own_folder) std::filesystem::remove_all(folder);
  return 0;
}
