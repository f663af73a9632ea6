#!/usr/bin/env bash
# DEMO_EMU=mednafen and DEMO_EMU=retroarch make demo: the demo folder's emulator is Debian's
# mednafen or RetroArch, which plays ASTEROX with its first code switched on: the four bands in
# the emulator's own shades, in reverse order. Stopped from outside, it ends with no box. Each
# road is skipped where its emulator is not installed.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
: "${MAKECART:?MAKECART names the cartridge maker}"
: "${SOURCE_DIR:?SOURCE_DIR names the source tree}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"
# shellcheck source=lib/xvfb.bash
source "$(dirname "$0")/lib/xvfb.bash"
if ! command -v xwd >/dev/null || ! command -v convert >/dev/null || ! start_xvfb; then
    echo "SKIP: Xvfb, xwd or ImageMagick's convert is missing (Debian packages xvfb, x11-apps, imagemagick)"
    exit 0
fi
# A build folder of the test's own, so that its demo folder is no other test's.
mkdir -p "$work/build" "$work/home"
ln -s "$ZUXL" "$work/build/zuxl"
ln -s "$MAKECART" "$work/build/makecart"
demo=$work/build/demo-folder

# emulator, its path, then the row and width of the screen where its picture shows, and the
# bands it shows there.
road() {
    local emulator=$1 program=$2 row=$3 width=$4 bands=$5
    case="DEMO_EMU=$emulator"
    if [ ! -x "$program" ]; then
        echo "make demo with $emulator: skipped ($program is not installed)"
        return 0
    fi
    rm -rf "$work/home" && mkdir "$work/home"
    session "$work" "env HOME='$work/home' LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy DEMO_EMU=$emulator bash '$SOURCE_DIR/demo/run.sh' '$work/build'"
    past_title
    wait_selected "ASTEROX"
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys Enter
    wait_for "Game Genie"
    keys 0
    wait_for "[0] (√) 1B2-60F-7F9"
    keys Enter
    local pid
    pid=$(program_in "$program" "$demo")
    wait_bands "$row" "$bands" "$width"
    kill -TERM "$pid"
    wait_gone "$pid" 5 "$emulator, asked to stop,"
    wait_for "Game Genie" gone
    wait_for "Zuxwell Carts (*.GB)"
    ! screen | grep -qF "Press any key" || fail "a box came after a normal end"
    leave
}
# mednafen's window six times the Game Boy's at the middle of the screen; RetroArch's three
# times at its top left, its darkest shade black.
road mednafen /usr/games/mednafen 512 1280 "202020x240 505050x240 808080x240 B0B0B0x240"
if [ -f /usr/lib/x86_64-linux-gnu/libretro/gambatte_libretro.so ]; then
    road retroarch /usr/bin/retroarch 100 480 "525152x120 A5A2A5x120 FFFBFFx120"
fi
echo "make demo with mednafen and RetroArch: ok"
