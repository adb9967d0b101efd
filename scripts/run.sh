#!/usr/bin/env bash
# Sets the machine up, builds the game in Release and starts it. Arguments are
# passed to the game. Build output goes to stderr, so stdout carries only the
# game's own output (the headless protocol).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh </dev/null >&2

build_dir=build/release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTAPWRIGHT_SANITIZE=OFF >&2
cmake --build "$build_dir" --parallel "$(nproc)" --target tapwright >&2

exec "./$build_dir/tapwright" "$@"
