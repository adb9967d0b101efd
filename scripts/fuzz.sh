#!/usr/bin/env bash
# Fuzzes the game with libFuzzer for SECONDS: TARGET level_file (a level file read, checked, and
# when it passes built and played a few frames), driver_lines (lines of the headless protocol),
# replay_file (a file given to --replay), or all (each of them for SECONDS, all at once: on two
# cores they share them). The targets are built with Debian's clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, apart from the main build. Each keeps its corpus in
# build/fuzz/corpus/TARGET, seeded from assets/levels or fuzz/seeds/TARGET and from a few long
# inputs made here (a line of a megabyte; a level file nesting lists 50,000 deep, a line 1,000
# deep, ten times what the driver reads), and mutates with the words
# of fuzz/dictionaries/ (JSON's, the protocol's, the level format's, a recording's), on inputs of
# up to a little over the level file's cap of 1 MiB.
# An input that crashes, trips a sanitizer or hangs is kept in build/fuzz/crashes/TARGET/ and the
# script fails: mend the fault, then add the input to tests/reliability/fuzz-regressions/TARGET/.
# Usage: scripts/fuzz.sh TARGET SECONDS
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

targets_known=(level_file driver_lines replay_file)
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
# The level file's cap is 1 MiB: inputs a little longer reach the refusal by size too.
max_len=1100000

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

words_of() {
    case "$1" in
        level_file) echo json level ;;
        driver_lines) echo json protocol ;;
        replay_file) echo json protocol recording ;;
    esac
}

repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }
nested() { repeat '[' "$1"; repeat ']' "$1"; }
long() { repeat a $((max_len - 4096)); }

# Inputs longer and deeper than mutation reaches in a minute, in the shape each target reads:
# the field's value (the command $1: nested DEPTH or long) goes after the text $2 and before $3.
shaped() { printf '%s' "$2"; $1; printf '%s\n' "$3"; }

write_long_inputs() {
    local folder="$1" level header
    case "$2" in
        level_file)
            level="$(tail -c +2 assets/levels/level-1.json)"
            shaped 'nested 50000' '{"note":' ",$level" > "$folder/deep-field.json"
            shaped long '{"note":"' "\",$level" > "$folder/long-field.json"
            ;;
        driver_lines)
            { shaped 'nested 1000' '{"cmd":"tap","pin":' '}'; echo '{"cmd":"state"}'; } > "$folder/deep-field.jsonl"
            { shaped long '{"cmd":"press","control":"' '"}'; echo '{"cmd":"state"}'; } > "$folder/long-control.jsonl"
            ;;
        replay_file)
            header="$(head -n 1 fuzz/seeds/replay_file/win-level-1.jsonl)"
            { echo "$header"; shaped 'nested 1000' '{"cmd":"tap","frame":30,"pin":' '}'; } > "$folder/deep-field.jsonl"
            { echo "$header"; shaped long '{"cmd":"press","frame":30,"control":"' '"}'; } > "$folder/long-control.jsonl"
            ;;
    esac
}

# Saves and the replay's own stores go to a folder in memory where there is one: fuzzing makes
# thousands a second, and a disk's sync costs milliseconds each.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

pids=()
for target in "${targets[@]}"; do
    mkdir -p "$build_dir/corpus/$target" "$build_dir/crashes/$target" "$build_dir/long/$target"
    write_long_inputs "$build_dir/long/$target" "$target"
    dictionary="$build_dir/$target.dict"
    for words in $(words_of "$target"); do cat "fuzz/dictionaries/$words.dict"; done > "$dictionary"
    "$build_dir/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
        -max_len="$max_len" -dict="$dictionary" -artifact_prefix="$build_dir/crashes/$target/" \
        "$build_dir/corpus/$target" "$(seeds_of "$target")" "$build_dir/long/$target" \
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
