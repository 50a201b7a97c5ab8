// What the benchmarks in tools/ share: the command line ("[rows ...] [--dir FOLDER]" and a
// benchmark's own switches), the work folder, generated proposal tables, a step timed in a
// process of its own with its peak memory (maximum resident set), best of three or the
// median of alternating pairs against it, and the `LC_ALL=C sort` baseline. A run that fails
// ends the benchmark with a message and status 1.
#pragma once

#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/console/headless_terminal.h"
#include "platform/table/table.h"

extern char** environ;

namespace bench {

// Ends the benchmark: a timed run or its set-up failed.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// One timed run: wall time and peak memory; for a listing also the part of the time from
// the confirmation to its end (the whole time when the run does not tell it).
struct Run {
  double seconds = 0;
  long peak_kib = 0;
  double listing_seconds = 0;

  double peak_mb() const { return peak_kib / 1024.0; }
};

struct Arguments {
  std::vector<std::uint32_t> sizes;  // row counts, in the order given
  std::string folder;                // given with --dir; empty for none
};

// Reads "[rows ...] [--dir FOLDER]"; each of `switches` sets its flag when its name is
// given. Without row counts, `defaults`.
inline Arguments parse_arguments(
    int argc, char** argv, std::vector<std::uint32_t> defaults,
    std::initializer_list<std::pair<const char*, bool*>> switches = {}) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    bool is_switch = false;
    for (const auto& [name, flag] : switches) {
      if (std::strcmp(argv[i], name) != 0) continue;
      *flag = true;
      is_switch = true;
    }
    if (is_switch) continue;
    if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
      args.folder = argv[++i];
    else
      args.sizes.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
  }
  if (args.sizes.empty()) args.sizes = std::move(defaults);
  return args;
}

// The folder the benchmark writes in, as an absolute path: the one given, kept as it is
// left; or, when none is given, a fresh one under the system's temporary folder, removed
// with everything in it when the benchmark ends normally.
class WorkFolder {
 public:
  explicit WorkFolder(const std::string& given) : own_(given.empty()) {
    std::string path = given;
    if (own_) {
      path = (std::filesystem::temp_directory_path() / "tarnevio-bench-XXXXXX").string();
      if (::mkdtemp(path.data()) == nullptr) fail("cannot create a work folder");
    }
    path_ = std::filesystem::absolute(path).string();
  }
  ~WorkFolder() {
    std::error_code ec;
    if (own_) std::filesystem::remove_all(path_, ec);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  bool own_;
  std::string path_;
};

// The columns of a proposal table.
inline const std::vector<platform::ColumnSpec> kProposalColumns{
    {"ORCAMENTO", 'C', 6, 0},  {"NORDEM", 'C', 4, 0},  {"COMPOSICAO", 'C', 13, 0},
    {"DESCRICAO", 'C', 60, 0}, {"UNIDADE", 'C', 5, 0}, {"QUANTIDADE", 'N', 12, 2},
    {"VALOR", 'N', 14, 2},     {"BDI", 'N', 6, 2},     {"BDIN", 'N', 6, 2},
    {"PERCENTUAL", 'N', 6, 2},
};

// Random draws from 0 to bound - 1, from the same seed on every run, so that every run of a
// benchmark generates the same rows.
class Draw {
 public:
  int operator()(int bound) { return static_cast<int>(rng_() % static_cast<unsigned>(bound)); }

 private:
  std::mt19937 rng_{12345};
};

// The bytes of a proposal row after its deletion mark: its columns one after the other.
constexpr std::size_t kProposalTextLength = 132;

// Writes the proposal table `table` (replacing it) of n rows, appended in batches. For row k
// (from 0) `fill(row, k)` writes the row's bytes (1 + kProposalTextLength), given blank with
// the deletion mark at row[0].
template <typename Fill>
void write_proposal(const std::string& table, std::uint32_t n, Fill fill) {
  platform::DbfFile::create(table, kProposalColumns, std::time(nullptr));
  auto file = platform::DbfFile::open_exclusive(table);
  const auto len = static_cast<std::size_t>(file->row_length());
  if (len != 1 + kProposalTextLength) fail("a proposal row is not the length the rows assume");
  constexpr std::uint32_t kBatch = 10000;
  std::string rows;
  for (std::uint32_t done = 0; done < n;) {
    const std::uint32_t batch = std::min(kBatch, n - done);
    rows.assign(batch * len, ' ');
    for (std::uint32_t i = 0; i < batch; ++i) fill(rows.data() + i * len, done + i);
    file->append_rows(rows.data(), batch);
    done += batch;
  }
  file->close();
}

// Puts a proposal row's columns: `key` (ORCAMENTO, NORDEM, COMPOSICAO: 23 bytes),
// `description` (60), the unit "M2" and `amounts` (QUANTIDADE to PERCENTUAL: 44).
inline void put_row(char* row, const char* key, const char* description, const char* amounts) {
  std::memcpy(row + 1, key, 23);
  std::memcpy(row + 24, description, 60);
  std::memcpy(row + 84, "M2   ", 5);
  std::memcpy(row + 89, amounts, 44);
}

// A text file written from the start, line by line; closed when it goes.
class LinesFile {
 public:
  explicit LinesFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) fail("cannot write a file of lines");
  }
  ~LinesFile() { std::fclose(file_); }
  LinesFile(const LinesFile&) = delete;
  LinesFile& operator=(const LinesFile&) = delete;

  // Writes `count` bytes, then the end of the line.
  void line(const char* bytes, std::size_t count) {
    std::fwrite(bytes, 1, count, file_);
    std::fputc('\n', file_);
  }
  // Writes `count` bytes, the line going on.
  void part(const char* bytes, std::size_t count) { std::fwrite(bytes, 1, count, file_); }

 private:
  std::FILE* file_;
};

// A file's size in MB.
inline double file_mb(const std::string& path) {
  return static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

inline double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Waits for the child `pid` started at t0: its time and peak memory. A child that does not
// end with status 0 ends the benchmark.
inline Run wait_for(pid_t pid, std::chrono::steady_clock::time_point t0) {
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) fail("a timed run was lost");
  Run r{since(t0), usage.ru_maxrss};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("a timed run failed");
  return r;
}

// Times `step()` in a child process of its own, from before the fork to the child's end.
// The step fails by throwing (the message goes to standard error) or by calling _exit(1).
template <typename Step>
Run time_in_child(Step step) {
  // What this process still holds for standard output would be written again by a child
  // that prints.
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) fail("cannot start a timed run");
  if (pid == 0) {
    try {
      step();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ::_exit(1);
    }
    ::_exit(0);
  }
  return wait_for(pid, t0);
}

// Times `sort` reading `input` and writing it sorted to `output`, with LC_ALL=C in place of
// any LC_ALL in the environment (bytewise order, as the index orders its keys).
inline Run time_sort(const std::string& input, const std::string& output) {
  std::vector<std::string> env_strings{"LC_ALL=C"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_strings.emplace_back(*e);
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string a0 = "sort", a1 = input, a2 = "-o", a3 = output;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "sort", nullptr, nullptr, argv, env.data()) != 0)
    fail("cannot start sort");
  return wait_for(pid, t0);
}

// Times, in a child process, opening the proposal table `table` (deleted rows hidden or
// not) and building the index `index` on the proposal's key, the index file written and
// closed.
inline Run time_index_build(const std::string& table, const std::string& index, bool hide_deleted) {
  return time_in_child([&] {
    auto t = platform::Table::open_exclusive(table, hide_deleted);
    t->build_index(index, "orcamento+nordem+composicao");
    t->close();
  });
}

// `timed(args...)` three times: the fastest time and the largest peak of the three.
template <typename Timed, typename... Args>
Run best_of_three(Timed timed, const Args&... args) {
  Run best = timed(args...);
  for (int i = 0; i < 2; ++i) {
    const Run r = timed(args...);
    if (r.seconds < best.seconds) best.seconds = r.seconds;
    if (r.peak_kib > best.peak_kib) best.peak_kib = r.peak_kib;
  }
  return best;
}

// Writes a proposal of n rows and the file of its rows, one per line, each row's overhead
// rate drawn by `rate(draw)`. As delivered, the rows come budget by budget (3000 items each,
// in runs of 150 items per category) in item order, but one row in a hundred is an item added
// later, at the end of the table, so that row order and index order differ (as in the sample
// proposal). Shuffled: every row's budget, item and category drawn at random, so the index
// order jumps on every row.
template <typename Rate>
void write_listing_proposal(const std::string& table, const std::string& lines, std::uint32_t n,
                            bool shuffled, const char* description, Rate rate) {
  Draw num;
  LinesFile out(lines);
  write_proposal(table, n, [&](char* r, std::uint32_t k) {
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
    char key[256], amounts[256];
    std::snprintf(key, sizeof key, "%06d%04d%02d.%03d.%03d   ", budget, item, category, num(1000),
                  num(1000));
    const double bdin = rate(num);
    std::snprintf(amounts, sizeof amounts, "%12.2f%14.2f%6.2f%6.2f%6.2f", num(100000) / 100.0,
                  num(1000000) / 100.0, bdin, bdin, 4.27);
    put_row(r, key, description, amounts);
    out.line(r + 1, kProposalTextLength);
  });
}

// A headless terminal that notes the moment its confirmation key is read: the read that
// leaves `keys_after` keys queued (the keys a listing reads after its confirmation).
class ConfirmTerminal : public platform::HeadlessTerminal {
 public:
  explicit ConfirmTerminal(std::size_t keys_after) : keys_after_(keys_after) {}

  std::optional<int> read_key(double limit_seconds) override {
    std::optional<int> key = HeadlessTerminal::read_key(limit_seconds);
    if (key && !confirmed_ && pending() == keys_after_) {
      confirmed_ = true;
      at_ = std::chrono::steady_clock::now();
    }
    return key;
  }

  bool confirmed() const { return confirmed_; }
  // The seconds from the confirmation to now.
  double since_confirmation() const { return since(at_); }

 private:
  std::size_t keys_after_;
  bool confirmed_ = false;
  std::chrono::steady_clock::time_point at_{};
};

// Times a listing in a child process: `step(terminal)` queues the keys of a listing on the
// terminal and runs it; the keys after the confirmation key number `keys_after`. The run's
// listing_seconds go from the reading of the confirmation key to the step's end.
template <typename Step>
Run time_listing_in_child(std::size_t keys_after, Step step) {
  // One double shared with the child, for the time it measures itself.
  void* shared =
      ::mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) fail("cannot share memory with a timed run");
  auto* listing_seconds = static_cast<double*>(shared);
  *listing_seconds = -1;
  Run r = time_in_child([&] {
    ConfirmTerminal term(keys_after);
    step(term);
    if (!term.confirmed()) fail("the listing was not confirmed");
    *listing_seconds = term.since_confirmation();
  });
  r.listing_seconds = *listing_seconds;
  ::munmap(shared, sizeof(double));
  if (r.listing_seconds < 0) fail("a timed listing did not tell its time");
  return r;
}

// Five pairs of a listing and `LC_ALL=C sort` of the same rows, alternating which of the two
// runs first, so that a machine busy with other work weighs on both alike.
struct Paired {
  double listing = 0;         // median time from the confirmation to the end
  double whole = 0;           // median time of the whole listing process
  double sort = 0;            // median time of sort
  double ratio = 0;           // median of the pairs' listing / sort
  double whole_ratio = 0;     // median of the pairs' whole / sort
  long listing_peak_kib = 0;  // the largest of the five listings
  long sort_peak_kib = 0;

  double listing_peak_mb() const { return listing_peak_kib / 1024.0; }
  double sort_peak_mb() const { return sort_peak_kib / 1024.0; }
};

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Five pairs of runs, the step and the baseline one right after the other, which of them
// goes first alternating from pair to pair, so that a change in the machine's load falls on
// both: the median time of each, the median of the five ratios, and the largest peaks.
struct Pairs {
  Run step, baseline;
  double ratio = 0;
};

template <typename Step, typename Baseline>
Pairs median_of_five_pairs(Step step, Baseline baseline) {
  constexpr int kPairs = 5;
  std::vector<double> steps, baselines, ratios;
  Pairs p;
  for (int i = 0; i < kPairs; ++i) {
    Run s, b;
    if (i % 2 == 0) {
      s = step();
      b = baseline();
    } else {
      b = baseline();
      s = step();
    }
    steps.push_back(s.seconds);
    baselines.push_back(b.seconds);
    ratios.push_back(s.seconds / b.seconds);
    p.step.peak_kib = std::max(p.step.peak_kib, s.peak_kib);
    p.baseline.peak_kib = std::max(p.baseline.peak_kib, b.peak_kib);
  }
  p.step.seconds = median(steps);
  p.baseline.seconds = median(baselines);
  p.ratio = median(ratios);
  return p;
}

// `timed_listing()` against sort of `lines` into `sorted`, five alternating pairs.
template <typename TimedListing>
Paired paired_with_sort(TimedListing timed_listing, const std::string& lines,
                        const std::string& sorted) {
  constexpr int kPairs = 5;
  std::vector<double> listing, whole, sort, ratio, whole_ratio;
  Paired p;
  for (int i = 0; i < kPairs; ++i) {
    Run l, s;
    if (i % 2 == 0) {
      l = timed_listing();
      s = time_sort(lines, sorted);
    } else {
      s = time_sort(lines, sorted);
      l = timed_listing();
    }
    listing.push_back(l.listing_seconds);
    whole.push_back(l.seconds);
    sort.push_back(s.seconds);
    ratio.push_back(l.listing_seconds / s.seconds);
    whole_ratio.push_back(l.seconds / s.seconds);
    p.listing_peak_kib = std::max(p.listing_peak_kib, l.peak_kib);
    p.sort_peak_kib = std::max(p.sort_peak_kib, s.peak_kib);
  }
  p.listing = median(listing);
  p.whole = median(whole);
  p.sort = median(sort);
  p.ratio = median(ratio);
  p.whole_ratio = median(whole_ratio);
  return p;
}

// The targets of a listing on 1 000 000 rows, from its confirmation to its end against sort
// of the same rows: delivered rows at most 1.0 x, shuffled rows at most 1.2 x.
inline double listing_target(bool shuffled) { return shuffled ? 1.2 : 1.0; }

// The heading and a line of a listing benchmark's table.
inline void print_paired_heading() {
  std::printf("%10s %-9s %11s %9s %9s %7s %7s %10s %9s %9s\n", "rows", "order", "listing (s)",
              "whole (s)", "sort (s)", "ratio", "whole x", "list MB", "sort MB", "file MB");
}
inline void print_paired(std::uint32_t n, bool shuffled, const Paired& p, double file_size_mb) {
  std::printf("%10u %-9s %11.3f %9.3f %9.3f %7.2f %7.2f %10.1f %9.1f %9.1f\n", n,
              shuffled ? "shuffled" : "delivered", p.listing, p.whole, p.sort, p.ratio,
              p.whole_ratio, p.listing_peak_mb(), p.sort_peak_mb(), file_size_mb);
}

}  // namespace bench
