#!/usr/bin/env bash
# Fuzzes the game with libFuzzer for SECONDS: TARGET level_file (a level file read, checked, and
# when it passes built and played a few frames), driver_lines (lines of the headless protocol), or
# all (each of them at once, on a core of its own). The targets are built with Debian's clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz, apart from the main build. Each
# keeps its corpus in build/fuzz/corpus/TARGET, seeded from assets/levels or fuzz/seeds/TARGET.
# An input that crashes, trips a sanitizer or hangs is kept in build/fuzz/crashes/TARGET/ and the
# script fails: mend the fault, then add the input to tests/reliability/fuzz-regressions/TARGET/.
# Usage: scripts/fuzz.sh TARGET SECONDS
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

targets_known=(level_file driver_lines)
if [[ $# -ne 2 ]] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh {${targets_known[*]// /|}|all} SECONDS" >&2
    exit 2
fi
if [[ "$1" == all ]]; then
    targets=("${targets_known[@]}")
elif [[ " ${targets_known[*]} " == *" $1 "* ]]; then
    targets=("$1")
else
    echo "fuzz.sh: unknown target \"$1\" (targets: ${targets_known[*]}, all)" >&2
    exit 2
fi
seconds="$2"

bash scripts/setup.sh
build_dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build_dir" \
    -DTAPWRIGHT_FUZZ=ON -DTAPWRIGHT_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" >&2
build_targets=()
for target in "${targets[@]}"; do build_targets+=(--target "fuzz_$target"); done
cmake --build "$build_dir" --parallel "$(nproc)" "${build_targets[@]}" >&2

seeds_of() {
    if [[ "$1" == level_file ]]; then echo assets/levels; else echo "fuzz/seeds/$1"; fi
}

pids=()
for target in "${targets[@]}"; do
    mkdir -p "$build_dir/corpus/$target" "$build_dir/crashes/$target"
    "$build_dir/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="$build_dir/crashes/$target/" "$build_dir/corpus/$target" "$(seeds_of "$target")" \
        > "$build_dir/$target.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    if wait "${pids[$i]}"; then
        echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$build_dir/$target.log" | tail -n 1)," \
             "$(find "$build_dir/corpus/$target" -type f | wc -l) inputs in its corpus, no fault"
    else
        status=1
        echo "fuzz_$target found an input that breaks the game:"
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build_dir/$target.log" | head -n 20
        echo "the whole report: $build_dir/$target.log; mend the fault, then add the input to" \
             "tests/reliability/fuzz-regressions/$target/"
    fi
done
exit "$status"
