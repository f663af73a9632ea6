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
if [ -n "${DEMO_DOS:-}" ] && [ -n "${DEMO_EMU:-}" ]; then
    echo "demo: DEMO_DOS and DEMO_EMU both choose the emulator; set one of them" >&2
    exit 1
fi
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
# DEMO_EMU=mgba, mednafen or retroarch: the emulator is that one, which plays the demo's
# cartridges: four bands in the launcher's colours 0 to 3, in reverse order with the first code
# of ASTEROX. Each is looked for where Debian installs it, then on PATH.
if [ -n "${DEMO_EMU:-}" ]; then
    case $DEMO_EMU in
        mgba) where=/usr/games/mgba package=mgba-sdl ;;
        mednafen) where=/usr/games/mednafen package=mednafen ;;
        retroarch) where=/usr/bin/retroarch package="retroarch and libretro-gambatte" ;;
        *)
            echo "demo: DEMO_EMU=$DEMO_EMU is not known; DEMO_EMU=mgba, mednafen or retroarch runs that emulator" >&2
            exit 1
            ;;
    esac
    if [ -x "$where" ]; then
        emulator=$where
    elif command -v "$DEMO_EMU" >/dev/null; then
        emulator=$DEMO_EMU
    else
        echo "demo: $DEMO_EMU is not installed (Debian package $package)" >&2
        exit 1
    fi
    sed -i "1s|.*|$emulator\r|" zuxl.cfg
fi
exec "$build/zuxl" "$@"
