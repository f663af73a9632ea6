#!/usr/bin/env bash
# The whole road with Debian's own RetroArch and its Gambatte core under Xvfb, with no session
# D-Bus: the demo's ASTEROX with colours from its option file and its code 1B2-60F-7F9 typed
# and switched on in the code menu. RetroArch's picture shows the four bands in the launcher's
# colours in reverse order, as wide as the user's own retroarch.cfg scales them; stopped from
# outside (SIGTERM) it ends with no box, and the user's RetroArch folder, made by a run of
# RetroArch of their own, is as it was, byte for byte. A junk cartridge shows RetroArch's own
# last line in the failure box.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
: "${MAKECART:?MAKECART names the cartridge maker}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"
# shellcheck source=lib/xvfb.bash
source "$(dirname "$0")/lib/xvfb.bash"
retroarch=/usr/bin/retroarch
core=/usr/lib/x86_64-linux-gnu/libretro/gambatte_libretro.so
if [ ! -x "$retroarch" ] || [ ! -f "$core" ]; then
    echo "SKIP: RetroArch or its Gambatte core is not installed (Debian packages retroarch, libretro-gambatte)"
    exit 0
fi
if ! command -v xwd >/dev/null || ! command -v convert >/dev/null || ! start_xvfb; then
    echo "SKIP: Xvfb, xwd or ImageMagick's convert is missing (Debian packages xvfb, x11-apps, imagemagick)"
    exit 0
fi
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
unset DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME

case="real RetroArch"
"$MAKECART" "$work/ASTEROX.GB" ASTEROX >/dev/null
head -c 4096 /dev/urandom >"$work/JUNK.GB"
printf '%s\r\n.\\\r\n**\r\n' "$retroarch" >"$work/zuxl.cfg"
printf -- '-c0 #FF0000\r\n-c1 #00FF00\r\n-c2 #0000FF\r\n-c3 #FFFF00\r\n-sound 0\r\n' >"$work/ASTEROX.dat"
# The user's own RetroArch folder as a run of RetroArch of their own leaves it, then a setting
# of theirs (twice the size) and cheats of theirs for the game.
mkdir -p "$work/home" "$work/mine"
"$MAKECART" "$work/mine/ASTEROX.GB" ASTEROX >/dev/null
(cd "$work/mine" && HOME="$work/home" DBUS_FATAL_WARNINGS=0 exec "$retroarch" -L "$core" ASTEROX.GB >/dev/null 2>&1) &
first=$!
user=$work/home/.config/retroarch
# Its window is up once it shows the game.
wait_bands 100 "FFFBFFx120 A5A2A5x120 525152x120" 480
kill -TERM "$first"
wait "$first" || true
sed -i 's/^video_scale = .*/video_scale = "2"/' "$user/retroarch.cfg"
mkdir -p "$user/cheats/Gambatte"
printf 'cheats = 1\n\ncheat0_desc = "Mine"\ncheat0_code = "01FFA5C0"\ncheat0_enable = false\n' \
    >"$user/cheats/Gambatte/ASTEROX.cht"
folder_state "$user" >"$work/before.txt"

session "$work" "HOME=\"$work/home\" \"$ZUXL\""
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
add_code 3 "1b2-60f-7f9" "Lives"
keys 3
wait_for "[3] (√) 1B2-60F-7F9 Lives"
keys Enter

pid=$(program_in "$retroarch" "$work")
# The window, 320 x 288 at the screen's top left: colour 3 to 0, each 80 pixels wide.
wait_bands 100 "FFFF00x80 0000FFx80 00FF00x80 FF0000x80" 320
config=$(tr '\0' '\n' <"/proc/$pid/cmdline" | sed -n '/^-c$/{n;p}')
run=$(dirname "$config")
[ "$(head -1 "$config")" = 'config_save_on_exit = "false"' ] || fail "private.cfg: $(cat "$config")"
[ "$(tail -1 "$config")" = "#include \"$user/retroarch.cfg\"" ] || fail "private.cfg: $(cat "$config")"
cmp -s "$run/cheats/Gambatte/ASTEROX.cht" <(printf 'cheats = 2\n\ncheat0_desc = "Lives"\ncheat0_code = "1B2-60F-7F9"\ncheat0_enable = true\n\ncheat1_desc = "Mine"\ncheat1_code = "01FFA5C0"\ncheat1_enable = false\n') ||
    fail "the run's cheats: $(cat "$run/cheats/Gambatte/ASTEROX.cht")"

kill -TERM "$pid"
wait_gone "$pid" 5 "RetroArch, asked to stop,"
wait_for "Game Genie" gone
wait_for "Zuxwell Carts (*.GB)"
! screen | grep -qF "Press any key" || fail "a box came after a normal end"
[ ! -e "$run" ] || fail "the run's folder $run is left"
folder_state "$user" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the user's RetroArch folder changed"

case="RetroArch on a junk cartridge"
keys Down
wait_selected "JUNK"
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
keys Enter
wait_for "Press any key"
screen | grep -qF "ended with exit status 1" || fail "the box does not say how RetroArch ended"
screen | grep -qF "Failed to load content" || fail "the box does not show RetroArch's last line"
keys Space
wait_for "Press any key" gone
wait_for "Zuxwell Carts (*.GB)"
leave
folder_state "$user" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the user's RetroArch folder changed"
echo "realretroarch: ok"
