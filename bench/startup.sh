#!/usr/bin/env bash
# Start-up time: from process start to the main window shown, on the offscreen platform, against
# the demo service, with a 50,000-record genre file and without one (a first start that fetches the
# first genre levels). The program ends right after showing its window when
# TOMOBROWSE_EXIT_WHEN_SHOWN=1. Prints farm-bench's (or hyperfine's) figures; quote the medians.
# BUILD_DIR chooses the build folder (default: build); RUNS the number of runs (default 10).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
build_dir="${BUILD_DIR:-build}"
runs="${RUNS:-10}"

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" -j2 --target tomobrowse tomobrowse-makegenredat >/dev/null
program="$here/$build_dir/bin/tomobrowse"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
with="$work/with-genre-file"
without="$work/without-genre-file"
mkdir -p "$with" "$without"
# A settings file present: no first-start message box.
: > "$with/SYSTEM.INI"
: > "$without/SYSTEM.INI"
"$build_dir/bin/tomobrowse-makegenredat" "$with/Genre.Dat" 50000

export QT_QPA_PLATFORM=offscreen TOMOBROWSE_EXIT_WHEN_SHOWN=1
unset TOMOBROWSE_DEVELOPER_ID
# Each run starts from the same files: the run without a genre file removes the one it saved.
with_cmd="$program --data-dir $with"
without_cmd="sh -c 'rm -f $without/Genre.Dat; exec $program --data-dir $without'"

if command -v farm-bench >/dev/null; then
    echo "== with a 50,000-record Genre.Dat"
    farm-bench -n "$runs" --warmup 2 --timeout 600 -- $with_cmd
    echo "== without Genre.Dat (first genre levels fetched)"
    farm-bench -n "$runs" --warmup 2 --timeout 600 -- sh -c "rm -f $without/Genre.Dat; exec $program --data-dir $without"
elif command -v hyperfine >/dev/null; then
    hyperfine --warmup 2 --runs "$runs" -n "with Genre.Dat" "$with_cmd" -n "without Genre.Dat" "$without_cmd"
else
    for name in with without; do
        dir="$work/$name-genre-file"
        start=$(date +%s%N)
        for _ in $(seq "$runs"); do
            [ "$name" = without ] && rm -f "$dir/Genre.Dat"
            "$program" --data-dir "$dir" 2>/dev/null
        done
        echo "$name Genre.Dat: $(( ($(date +%s%N) - start) / runs / 1000000 )) ms per start"
    done
fi
