// Benchmark (not a test): the fixed-width number rule (platform::format_fixed) against the
// C library's snprintf("%*.*f") on the same values and shapes.
//
//   build-bench/format_fixed_bench [count]      (default: 2000000 values of each kind)
//
// Three kinds of values, as the system formats them: money values (prices and quantities,
// 14 positions, 2 decimals), overhead rates (6 positions, 2 decimals, a few distinct rates
// such as 25 and 22.5) and totals (quantity x price less 0.00499, 18 positions, 2 decimals,
// as the money rule writes them). Each is timed best of three, format_fixed and snprintf
// into a buffer of its own; it prints both times, their ratio and the peak memory (maximum
// resident set) of the run. Target: ratio at most 1.0 for every kind.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/base/format.h"

namespace {

struct Kind {
  const char* name;
  int width;
  int decimals;
  std::vector<double> values;
};

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A checksum of the texts keeps the work from being optimised away.
template <typename F>
double best_of_three(const Kind& k, F format, unsigned long& sum) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    for (double v : k.values) sum += static_cast<unsigned char>(format(v, k.width, k.decimals));
    best = std::min(best, since(t0));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000000;
  std::mt19937_64 rng(42);
  auto below = [&](std::uint64_t n) { return static_cast<double>(rng() % n); };

  std::vector<Kind> kinds{{"money values", 14, 2, {}}, {"rates", 6, 2, {}}, {"totals", 18, 2, {}}};
  const double rates[] = {25, 22.5, 18.75, 30, 0, 12.5, 27.34};
  for (std::size_t i = 0; i < count; ++i) {
    kinds[0].values.push_back(below(100000000) / 100.0);
    kinds[1].values.push_back(rates[rng() % 7]);
    const double quantity = below(1000000) / 100.0, price = below(10000000) / 100.0;
    kinds[2].values.push_back(quantity * price - 0.00499);
  }

  std::printf("%-14s %14s %14s %7s\n", "values", "format_fixed", "snprintf", "ratio");
  unsigned long sum = 0;
  bool on_target = true;
  for (const Kind& k : kinds) {
    const double ours = best_of_three(
        k, [](double v, int w, int d) { return platform::format_fixed(v, w, d)[0]; }, sum);
    const double theirs = best_of_three(
        k,
        [](double v, int w, int d) {
          char buf[64];
          std::snprintf(buf, sizeof buf, "%*.*f", w, d, v);
          return buf[0];
        },
        sum);
    const double ratio = ours / theirs;
    std::printf("%-14s %12.1f ns %11.1f ns %7.2f\n", k.name, ours * 1e9 / k.values.size(),
                theirs * 1e9 / k.values.size(), ratio);
    if (ratio > 1.0) on_target = false;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory: %.1f MB (%zu values of each kind held)\n", usage.ru_maxrss / 1024.0,
              count);
  std::printf("target (format_fixed <= 1.0 x snprintf): %s   [checksum %lu]\n",
              on_target ? "met" : "NOT met", sum % 10);
  return 0;
}
