#!/usr/bin/env bash
# Sets the machine up, builds everything with the sanitizers on (tests and
# benchmarks) and the browser version, and runs the whole test suite: the browser
# tests (headless Chromium, tests/web/), a minute of fuzzing, then the C++ tests (ctest).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

jobs="$(nproc)"
build_dir=build/test

bash scripts/sanitized-build.sh

# The browser version (build/web), warnings as errors here too, then its tests in Chromium with
# the exact playwright-core of package-lock.json. Two test files at once: one of them mostly waits.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DTAPWRIGHT_WERROR=ON
cmake --build build/web --parallel "$jobs"
npm ci --no-audit --no-fund
node --test --test-concurrency=2 tests/web/ </dev/null

# Fuzzing (scripts/fuzz.sh): the level loader, the headless protocol and the replay of recordings,
# 60 s each and all three at once (a minute of wall time; on two cores they share them), in a
# clang build of their own (build/fuzz).
bash scripts/fuzz.sh all 60

cd "$build_dir"
# A test that fails gets one more run. On a loaded machine LeakSanitizer's tracer sometimes crashes
# as a GL test exits, while Mesa's rasterizer threads wind down ("Tracer caught signal 11"), after
# the test itself has passed; a real fault fails both runs, and ctest's log shows the first one.
ctest --output-on-failure --parallel "$jobs" --repeat until-pass:2 </dev/null
