#!/usr/bin/env bash
# Builds the benchmarks (optimised) and times the price entry's step from the rate prompt to
# the composition prompt against LC_ALL=C sort of its two key sets:
# tools/entry_step_bench.sh [rows ...] [--phases]   (default: 100000 1000000)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTARNEVIO_BENCH=ON -DTARNEVIO_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" --target entry_step_bench >/dev/null
exec "$here/build-bench/entry_step_bench" "$@"
