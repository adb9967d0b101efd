#!/usr/bin/env bash
# Configures and builds the suite's build (build/test: AddressSanitizer and UndefinedBehavior-
# Sanitizer at -O1, warnings as errors), all of it or only the targets named.
# Usage: scripts/sanitized-build.sh [TARGET...]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

build_dir=build/test
cmake -S . -B "$build_dir" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DTAPWRIGHT_SANITIZE=ON \
    -DTAPWRIGHT_WERROR=ON \
    -DTAPWRIGHT_BENCH=ON >&2
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}" >&2
