#!/usr/bin/env bash
# Builds everything and runs every test: ./test.sh
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
# The tests are switched on explicitly: ./run.sh configures the same build/ without them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEVIO_TESTS=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"
# Every test once more under the address and undefined-behaviour sanitizers (the table
# readers above all); a filter that matched no test would make this run count for nothing.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNEVIO_SANITIZE=ON \
      -DTARNEVIO_TESTS=ON >/dev/null
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$(nproc)"
