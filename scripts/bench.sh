#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Arguments are passed to
# Google Benchmark (e.g. --benchmark_filter=Store).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

build_dir=build/release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTAPWRIGHT_SANITIZE=OFF -DTAPWRIGHT_BENCH=ON
cmake --build "$build_dir" --parallel "$(nproc)" --target tapwright_bench

exec "./$build_dir/tapwright_bench" "$@"
