#!/usr/bin/env bash
# Formats every C++ source of the repository with clang-format (the Debian package's version, 14) and the
# style in .clang-format.
#
#   scripts/format.sh           rewrites the files that differ
#   scripts/format.sh --check   changes nothing; lists the files that differ, shows the difference and fails
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null; then
    echo "format: $formatter is missing (apt-get install clang-format)" >&2
    exit 2
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')

if [ "${1:-}" != "--check" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -P2 -n 20 "$formatter" -i --style=file
    exit 0
fi

differing=()
for file in "${files[@]}"; do
    if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
        differing+=("$file")
    fi
done
if [ ${#differing[@]} -gt 0 ]; then
    for file in "${differing[@]}"; do
        "$formatter" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - | head -n 40 || true
    done
    echo "format: ${#differing[@]} file(s) differ from .clang-format; run scripts/format.sh" >&2
    exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
