#!/usr/bin/env bash
# Every C++ file of the repository keeps the layout .clang-format describes: names each file
# clang-format would change, and fails then. Usage: check-format.sh [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-clang-format}
command -v "$clang_format" >/dev/null || { echo "$clang_format is not installed"; exit 1; }
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# One run for all files; each change it would make is reported as "FILE:LINE:COLUMN: error".
changed=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1 |
    sed -nE 's/^([^:]+):[0-9]+:[0-9]+: error: .*/\1/p' | sort -u || true)
if [ -n "$changed" ]; then
    while IFS= read -r file; do
        echo "$file: clang-format would change it (clang-format -i $file)"
    done <<<"$changed"
    exit 1
fi
