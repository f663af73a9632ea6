#!/usr/bin/env bash
# The whole road with Debian's own mednafen under Xvfb: the demo's ASTEROX with colours from
# its option file and its code 1B2-60F-7F9 typed and switched on in the code menu. mednafen's
# picture shows the four bands in the launcher's colours in reverse order, as wide as the
# user's own mednafen.cfg scales them; stopped from outside (SIGTERM) it ends with no box, and
# the user's mednafen folder is as it was, byte for byte. A junk cartridge shows mednafen's own
# last line in the failure box; a mednafen of the user's on their folder keeps the run off.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
: "${MAKECART:?MAKECART names the cartridge maker}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"
# shellcheck source=lib/xvfb.bash
source "$(dirname "$0")/lib/xvfb.bash"
mednafen=/usr/games/mednafen
if [ ! -x "$mednafen" ]; then
    echo "SKIP: $mednafen is not installed (Debian package mednafen)"
    exit 0
fi
if ! command -v xwd >/dev/null || ! command -v convert >/dev/null || ! start_xvfb; then
    echo "SKIP: Xvfb, xwd or ImageMagick's convert is missing (Debian packages xvfb, x11-apps, imagemagick)"
    exit 0
fi

case="real mednafen"
"$MAKECART" "$work/ASTEROX.GB" ASTEROX >/dev/null
head -c 4096 /dev/urandom >"$work/JUNK.GB"
printf '%s\r\n.\\\r\n**\r\n' "$mednafen" >"$work/zuxl.cfg"
printf -- '-c0 #FF0000\r\n-c1 #00FF00\r\n-c2 #0000FF\r\n-c3 #FFFF00\r\n-sound 0\r\n' >"$work/ASTEROX.dat"
# The user's own mednafen folder with the folders and the lock file mednafen makes in it: a setting of theirs
# (twice the size), cheats of another game.
user=$work/home/.mednafen
for folder in b cheats firmware mcm mcs palettes pgconfig sav snaps; do mkdir -p "$user/$folder"; done
: >"$user/mednafen.lck"
printf 'gb.xscale 2\ngb.yscale 2\n' >"$user/mednafen.cfg"
printf '[0123456789abcdef0123456789abcdef] Other\nR A 1 L 0 0000c0a5 63 Mine\n\n' >"$user/cheats/gb.cht"
folder_state "$user" >"$work/before.txt"

session "$work" "HOME=\"$work/home\" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \"$ZUXL\""
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
add_code 3 "1b2-60f-7f9" "Lives"
keys 3
wait_for "[3] (√) 1B2-60F-7F9 Lives"
keys Enter

pid=$(program_in "$mednafen" "$work")
# The window, 320 x 288 at the middle of the screen: colour 3 to 0, each 40 pixels wide.
wait_bands 512 "FFFF00x80 0000FFx80 00FF00x80 FF0000x80"
home=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^MEDNAFEN_HOME=//p')
case $home in "${TMPDIR:-/tmp}"/zuxl-run.*) ;; *) fail "mednafen's base folder is \"$home\"" ;; esac
md5=$(md5sum "$work/ASTEROX.GB" | cut -d' ' -f1)
grep -qx "\\[$md5\\] ASTEROX" "$home/zuxl-cheats/gb.cht" || fail "gb.cht: $(cat "$home/zuxl-cheats/gb.cht")"
grep -qx "C A 1 L 0 00000260 1b e4 Lives" "$home/zuxl-cheats/gb.cht" ||
    fail "gb.cht: $(cat "$home/zuxl-cheats/gb.cht")"
grep -qF "0000c0a5 63 Mine" "$home/zuxl-cheats/gb.cht" || fail "the user's cheats were left out"
[ "$(readlink "$home/sav")" = "$user/sav" ] || fail "the saves go to $(readlink "$home/sav")"

kill -TERM "$pid"
wait_gone "$pid" 5 "mednafen, asked to stop,"
wait_for "Game Genie" gone
wait_for "Zuxwell Carts (*.GB)"
! screen | grep -qF "Press any key" || fail "a box came after a normal end"
[ ! -e "$home" ] || fail "the run's folder $home is left"
# mednafen made its folders in the user's own base folder as it would itself; nothing else.
folder_state "$user" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the user's mednafen folder changed"

case="mednafen on a junk cartridge"
keys Down
wait_selected "JUNK"
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
keys Enter
wait_for "Press any key"
screen | grep -qF "ended with exit status 255" || fail "the box does not say how mednafen ended"
screen | grep -qF "Unrecognized file format." || fail "the box does not show mednafen's last line"
keys Space
wait_for "Press any key" gone
wait_for "Zuxwell Carts (*.GB)"

# mednafen of the user's own, on their folder, holds its lock there: the run waits for it.
case="mednafen running on the user's folder"
if command -v flock >/dev/null; then
    exec 9>>"$user/mednafen.lck"
    flock -n 9 || fail "the user's mednafen lock cannot be taken"
    keys Up
    wait_selected "ASTEROX"
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys Enter
    wait_for "Game Genie"
    keys Enter
    wait_for "Press any key"
    screen | grep -qF "mednafen is running on" || fail "the box does not say mednafen runs"
    exec 9>&-
    keys Space
    wait_for "Press any key" gone
    wait_for "Zuxwell Carts (*.GB)"
fi
leave
folder_state "$user" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >&2 || fail "the user's mednafen folder changed"
echo "realmednafen: ok"
