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
#include "reports/document_listing.h"

extern char** environ;

namespace {

struct Run {
  double seconds = 0;
  long peak_kib = 0;
};

constexpr const char* kNumber = "B00001";  // the table "DB00001.DBF"

const std::vector<platform::ColumnSpec> kColumns{
    {"ORCAMENTO", 'C', 6, 0},  {"NORDEM", 'C', 4, 0},  {"COMPOSICAO", 'C', 13, 0},
    {"DESCRICAO", 'C', 60, 0}, {"UNIDADE", 'C', 5, 0}, {"QUANTIDADE", 'N', 12, 2},
    {"VALOR", 'N', 14, 2},     {"BDI", 'N', 6, 2},     {"BDIN", 'N', 6, 2},
    {"PERCENTUAL", 'N', 6, 2},
};

// Writes a proposal of n rows and the file of its rows, one per line.
void generate(const std::string& table, const std::string& lines, std::uint32_t n) {
  platform::DbfFile::create(table, kColumns, std::time(nullptr));
  auto file = platform::DbfFile::open_exclusive(table);
  const auto len = static_cast<std::size_t>(file->row_length());
  std::mt19937 rng(12345);
  auto num = [&](int bound) { return static_cast<int>(rng() % static_cast<unsigned>(bound)); };
  const double rates[] = {25, 25, 25, 15, 20, 30};
  FILE* out = std::fopen(lines.c_str(), "wb");
  constexpr std::uint32_t kBatch = 10000;
  std::string rows;
  char buf[256];
  for (std::uint32_t done = 0; done < n;) {
    const std::uint32_t batch = std::min(kBatch, n - done);
    rows.assign(batch * len, ' ');
    for (std::uint32_t i = 0; i < batch; ++i) {
      char* r = rows.data() + i * len;
      std::snprintf(buf, sizeof buf, "%-6d%04d%02d.%03d.%03d   ", 1 + num(300), 1 + num(9999),
                    1 + num(20), num(1000), num(1000));
      std::memcpy(r + 1, buf, 23);
      std::memcpy(r + 24, "SERVICO DE OBRA GERADO PARA MEDIR A LISTAGEM EM DOCUMENTO   ", 60);
      std::memcpy(r + 84, "M2   ", 5);
      const double rate = rates[num(6)];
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
      term.type(kNumber);
      term.type("S");
      reports::RELDOC(rt);
      if (term.pending() != 0 || !std::filesystem::exists("anexod.doc")) ::_exit(1);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  return wait_for(pid, t0);
}

Run time_index(const std::string& folder, const std::string&) {
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    try {
      auto t = platform::Table::open_exclusive(folder + "/D" + kNumber + ".DBF", true);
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

  std::printf("%10s %12s %12s %7s %10s %14s %14s %14s %9s\n", "rows", "listing (s)", "sort (s)",
              "ratio", "index (s)", "list peak MB", "sort peak MB", "index peak MB", "file MB");
  bool on_target = true;
  for (std::uint32_t n : sizes) {
    const std::string table = folder + "/D" + kNumber + ".DBF", lines = folder + "/rows.txt";
    generate(table, lines, n);
    const Run listing = best_of_three(time_listing, folder, {});
    const Run sort = best_of_three(time_sort, lines, folder + "/sorted.txt");
    const Run index = best_of_three(time_index, folder, {});
    const double ratio = listing.seconds / sort.seconds;
    const double file_mb =
        static_cast<double>(std::filesystem::file_size(folder + "/anexod.doc")) / (1024.0 * 1024.0);
    std::printf("%10u %12.3f %12.3f %7.2f %10.3f %14.1f %14.1f %14.1f %9.1f\n", n, listing.seconds,
                sort.seconds, ratio, index.seconds, listing.peak_kib / 1024.0,
                sort.peak_kib / 1024.0, index.peak_kib / 1024.0, file_mb);
    if (n >= 1000000 && ratio > 1.5) on_target = false;
  }
  std::printf("target (document listing <= 1.5 x sort on 1 000 000 rows): %s\n",
              on_target ? "met" : "NOT met");
  if (own_folder) std::filesystem::remove_all(folder);
  return 0;
}
