#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them and prints the table of performance targets
# (bench/targets.py): each target, its ratio measured in this run and whether it holds.
# Arguments are passed to Google Benchmark (e.g. --benchmark_filter=GameLogic); by default
# every benchmark runs three times and the table takes the fastest run of each.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

build_dir=build/release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTAPWRIGHT_SANITIZE=OFF -DTAPWRIGHT_BENCH=ON >&2
cmake --build "$build_dir" --parallel "$(nproc)" --target tapwright_bench >&2

results="$build_dir/bench-results.json"
"./$build_dir/tapwright_bench" --benchmark_repetitions=3 "$@" \
    --benchmark_out="$results" --benchmark_out_format=json
echo
python3 bench/targets.py "$results"
