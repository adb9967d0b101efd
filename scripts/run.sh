#!/usr/bin/env bash
# Sets the machine up, builds the game in Release and starts it with the developer keys on.
# Arguments are passed to the game. Build output goes to stderr, so stdout carries only the
# game's own output (the headless protocol).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh </dev/null >&2

build_dir=build/release
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTAPWRIGHT_SANITIZE=OFF >&2
cmake --build "$build_dir" --parallel "$(nproc)" --target tapwright >&2

# A checkout is a developer's: its window has the developer keys H and M, unless the arguments say
# otherwise or start a mode that takes no such option (a replay plays as it was recorded).
dev_keys=(--dev-keys)
for argument in "$@"; do
  case "$argument" in --dev-keys | --no-dev-keys | --replay | --icon) dev_keys=() ;; esac
done
exec "./$build_dir/tapwright" "${dev_keys[@]}" "$@"
