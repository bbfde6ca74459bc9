#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -fsanitize=fuzzer,address,undefined; TOMO_FUZZ=ON in a build
# folder of their own) and runs each for SECONDS (default 60), one at a time, with its dictionary.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   every target, or the ones named (without "fuzz_")
#   scripts/fuzz.sh --list                  the target names
#   scripts/fuzz.sh --seeds                 rewrites fuzz/corpus from the simulator and the program's files
#                                           (uses the normal build folder, BUILD_DIR, default: build)
#
# What a run finds is kept in FUZZ_BUILD_DIR (default: build-fuzz): new inputs in corpus/<target>/, a
# crashing input in crashes/<target>/. A crash makes the script fail; keep its input in
# fuzz/regressions/<target>/ once the reader is fixed, so that ctest runs it from then on.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

targets=(answer_status ichiba_items books_items auction_items hotels vacancies areas genres
    genre_file area_file preset_file tree_file settings_file search_history delivery_areas
    credentials handover affiliate_url decoders endpoint_table)

dictionary() {
    case "$1" in
    answer_status | ichiba_items | books_items | auction_items | hotels | vacancies | areas | genres) echo xml ;;
    settings_file) echo ini ;;
    affiliate_url | decoders) echo text ;;
    *) echo records ;;
    esac
}

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${targets[@]}"
    exit 0
fi

if [ "${1:-}" = "--seeds" ]; then
    build_dir="${BUILD_DIR:-build}"
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOMO_BUILD_BENCHMARKS=OFF >/dev/null
    fi
    cmake --build "$build_dir" -j2 --target fuzz_makeseeds
    QT_QPA_PLATFORM=offscreen "$build_dir/fuzz/fuzz_makeseeds" fuzz/corpus data
    exit 0
fi

seconds="${1:-60}"
[ $# -gt 0 ] && shift
if [ $# -gt 0 ]; then
    targets=("$@")
fi

fuzz_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTOMO_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$fuzz_dir" -j2 --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

# Sets cpu_seconds to the processor time (user and system, in seconds) the script's finished children have
# used so far. "times" runs in this shell, not in a command substitution, to see them.
children_cpu() {
    times >"$fuzz_dir/.times"
    cpu_seconds="$(awk 'NR == 2 {
        total = 0
        for (i = 1; i <= 2; i++) { split($i, part, /[ms]/); total += part[1] * 60 + part[2] }
        print total }' "$fuzz_dir/.times")"
}

failed=()
summary=()
for name in "${targets[@]}"; do
    work="$fuzz_dir/corpus/$name"
    crashes="$fuzz_dir/crashes/$name"
    mkdir -p "$work" "$crashes"
    log="$fuzz_dir/fuzz-$name.log"
    echo "== $name: $seconds s"
    children_cpu
    cpu_before="$cpu_seconds"
    # New inputs go to the work corpus (the first folder); the seeds in the repository are only read.
    if "$fuzz_dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict="fuzz/dict/$(dictionary "$name").dict" -artifact_prefix="$crashes/" \
        "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
        status=ok
    else
        status=FAILED
        failed+=("$name")
        tail -n 60 "$log"
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    children_cpu
    cpu="$(awk -v a="$cpu_before" -v b="$cpu_seconds" 'BEGIN { printf "%.0f", b - a }')"
    summary+=("$(printf '%-16s %-6s %12s runs %6s s CPU' "$name" "$status" "${runs:-?}" "$cpu")")
done

printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: faults found by ${failed[*]}; the inputs are in $fuzz_dir/crashes/" >&2
    exit 1
fi
