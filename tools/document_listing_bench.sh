#!/usr/bin/env bash
# Builds the benchmarks (optimised) and times the document listing against LC_ALL=C sort of
# the same rows: tools/document_listing_bench.sh [rows ...]   (default: 100000 1000000)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTARNEVIO_BENCH=ON -DTARNEVIO_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" --target document_listing_bench -j2 >/dev/null
exec "$here/build-bench/document_listing_bench" "$@"
