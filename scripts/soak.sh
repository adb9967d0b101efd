#!/usr/bin/env bash
# Plays the seeded monkey (tests/reliability/monkey.h) for as long as asked, under the suite's
# sanitizers, checking every frame. SHARDS > 1 runs that many monkeys at once, each over its share
# of the levels, seeds SEED, SEED+1, ... A failure prints its seed, the broken promise, the
# recording of its commands (replay it with tapwright --replay FILE) and how to run it again.
# Usage: scripts/soak.sh SEED FRAMES [SHARDS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: scripts/soak.sh SEED FRAMES [SHARDS]" >&2
    exit 2
fi
seed="$1" frames="$2" shards="${3:-1}"

bash scripts/setup.sh
bash scripts/sanitized-build.sh tests_reliability tapwright

cd build/test
status=0
pids=()
for ((shard = 0; shard < shards; ++shard)); do
    TAPWRIGHT_MONKEY_SEED="$seed" TAPWRIGHT_MONKEY_FRAMES="$frames" TAPWRIGHT_MONKEY_SHARDS="$shards" \
        ./tests_reliability --gtest_filter="Suite/MonkeyShard.*/$shard" --gtest_brief=1 2>/dev/null \
        > "monkey-shard-$shard.log" &
    pids+=($!)
done
for ((shard = 0; shard < shards; ++shard)); do
    wait "${pids[$shard]}" || status=1
    grep -v '^\(Running main\|\[\)' "monkey-shard-$shard.log" || true
done
exit "$status"
