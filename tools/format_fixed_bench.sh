#!/usr/bin/env bash
# Builds the benchmarks (optimised) and times the fixed-width number rule against
# snprintf("%*.*f") on money values, rates and totals:
# tools/format_fixed_bench.sh [count]   (default: 2000000)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTARNEVIO_BENCH=ON -DTARNEVIO_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" --target format_fixed_bench >/dev/null
exec "$here/build-bench/format_fixed_bench" "$@"
