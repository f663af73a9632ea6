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
# DEMO_DOS=1: the emulator is the DOS test program, run through DOSBox; afterwards the record of
# what it received is shown.
recorder="$build/tests/RECORDER.EXE"
if [ -n "${DEMO_DOS:-}" ]; then
    command -v "${ZUXL_DOSBOX:-dosbox}" >/dev/null || { echo "demo: DOSBox is not installed" >&2; exit 1; }
    [ -f "$recorder" ] || { echo "demo: $recorder is missing (nasm is needed to build it)" >&2; exit 1; }
    mkdir -p EMU
    cp "$recorder" EMU/RECORDER.EXE
    sed -i '1s/.*/EMU\\RECORDER.EXE\r/' zuxl.cfg
    status=0
    "$build/zuxl" "$@" || status=$?
    [ -f EMU/RECORDER.REC ] && { echo "What the DOS program received:"; cat EMU/RECORDER.REC; }
    exit "$status"
fi
exec "$build/zuxl" "$@"
