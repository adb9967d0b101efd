#!/usr/bin/env bash
# Plays the seeded monkey (tests/reliability/monkey.h) for as long as asked, under the suite's
# sanitizers, checking every frame. SHARDS > 1 runs that many monkeys at once (any number from 1
# to the number of shipped levels), each over its share of the levels, seeds SEED, SEED+1, ...
# A failure prints its seed, the broken promise, the recording of its commands (replay it with
# tapwright --replay FILE) and how to run it again.
# Usage: scripts/soak.sh SEED FRAMES [SHARDS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

usage() {
    echo "usage: scripts/soak.sh SEED FRAMES [SHARDS]: $1" >&2
    exit 2
}
[[ $# -ge 2 && $# -le 3 ]] || usage "two or three arguments"
seed="$1" frames="$2" shards="${3:-1}"
levels=$(find assets/levels -name 'level-*.json' | wc -l)
[[ "$seed" =~ ^[0-9]+$ ]] || usage "SEED must be a whole number, not \"$seed\""
[[ "$frames" =~ ^[1-9][0-9]*$ ]] || usage "FRAMES must be a whole number above 0, not \"$frames\""
[[ "$shards" =~ ^[1-9][0-9]*$ ]] && ((shards <= levels)) ||
    usage "SHARDS must be a whole number from 1 to $levels (one shipped level or more each), not \"$shards\""
((frames >= shards)) || usage "FRAMES ($frames) must give every one of the $shards shards a frame"

bash scripts/setup.sh
bash scripts/sanitized-build.sh tests_reliability tapwright

cd build/test
status=0
pids=()
for ((shard = 0; shard < shards; ++shard)); do
    TAPWRIGHT_MONKEY_SEED="$seed" TAPWRIGHT_MONKEY_FRAMES="$frames" TAPWRIGHT_MONKEY_SHARDS="$shards" \
        TAPWRIGHT_MONKEY_SHARD="$shard" \
        ./tests_reliability --gtest_filter='MonkeySoak.*' --gtest_brief=1 2>/dev/null \
        > "monkey-shard-$shard.log" &
    pids+=($!)
done
for ((shard = 0; shard < shards; ++shard)); do
    wait "${pids[$shard]}" || status=1
    grep -v '^\(Running main\|\[\)' "monkey-shard-$shard.log" || true
done
exit "$status"
