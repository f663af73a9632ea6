#!/usr/bin/env bash
# make demo: a fresh demo folder from the repository's demo assets, then the launcher in it.
# The user's own files are never touched: everything happens under the build folder.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
for tool in zuxl makecart; do
    [ -x "$build/$tool" ] || { echo "demo: $build/$tool is missing; build first (make)" >&2; exit 1; }
done
dir="$build/demo-folder"
rm -rf "$dir"
mkdir -p "$dir"
cp -R "$here/assets/." "$dir/"
chmod +x "$dir/zux-dos.exe"
"$build/makecart" -l "$here/carts.txt" "$dir/CARTS"
cd "$dir"
exec "$build/zuxl" "$@"
