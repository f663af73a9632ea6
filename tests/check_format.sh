#!/usr/bin/env bash
# The sources as .clang-format lays them out: lists every C++ file of the repository that
# clang-format would change (with its first differing lines) and fails if there is one.
# Code that must keep a layout of its own sits between "// clang-format off" and "on".
# Usage: check_format.sh [-l] (-l: only the names of the files that differ).
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
command -v "$format" >/dev/null || { echo "check_format: $format is not installed" >&2; exit 2; }

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' 2>/dev/null ||
    find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
status=0
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    if ! "$format" --dry-run --Werror "$f" >/dev/null 2>&1; then
        status=1
        if [ "${1:-}" = -l ]; then
            echo "$f"
        else
            echo "check_format: $f differs from its layout:"
            diff -u "$f" <("$format" "$f") | sed -n '3,20p' || true
        fi
    fi
done
[ $status = 1 ] || [ "${1:-}" = -l ] || echo "check_format: ok (${#files[@]} files)"
exit $status
