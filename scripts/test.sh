#!/usr/bin/env bash
# Sets the machine up, builds everything with the sanitizers on (tests and
# benchmarks) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

jobs="$(nproc)"
build_dir=build/test

cmake -S . -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DTAPWRIGHT_SANITIZE=ON \
    -DTAPWRIGHT_WERROR=ON \
    -DTAPWRIGHT_BENCH=ON
cmake --build "$build_dir" --parallel "$jobs"

cd "$build_dir"
ctest --output-on-failure --parallel "$jobs" </dev/null
