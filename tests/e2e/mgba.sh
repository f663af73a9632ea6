#!/usr/bin/env bash
# Emulators in a real terminal. A stand-in named mgba on a test PATH gets the active code in the
# cheats file beside the cartridge and the game's colour and sound on its command line, and
# nothing is written beside it. A stand-in that fails shows its status and its last line of standard error in a
# box that waits for a key. An emulator in a folder the user may not write (run as nobody)
# gets a box instead of a run, and the session goes on: the description typed before is saved
# at exit.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

# ---- mGBA by its adapter ----
case="mGBA stand-in"
mkdir -p "$work/bin" "$work/rec"
cat >"$work/bin/mgba" <<SH
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done > "$work/rec/args.txt"
cp GAME1.cheats "$work/rec/cheats.txt"
exit 0
SH
chmod 755 "$work/bin/mgba"
printf 'mgba\r\n.\\\r\n**\r\n' >"$work/zuxl.cfg"
printf -- '-c0 red\r\n-sound 0\r\n' >"$work/GAME1.dat"
head -c 32768 /dev/zero >"$work/GAME1.GB"

session "$work" "PATH=\"$work/bin:\$PATH\" \"$ZUXL\" -2"
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
add_code 3 "abc-def" "Lives"
keys 3
wait_for "[3] (√) ABC-DEF     Lives"
keys Enter
wait_file "$work/rec/args.txt" "mgba did not run"
wait_for "Zuxwell Carts (*.GB)"
expected="-2
-C
cheatsPath=
-C
gb.pal[0]=0xFF5555
-C
mute=1
--
./GAME1.GB"
[ "$(cat "$work/rec/args.txt")" = "$expected" ] || fail "mgba got: $(cat "$work/rec/args.txt")"
[ "$(cat "$work/rec/cheats.txt")" = $'# Lives\nABC-DEF' ] || fail "cheats: $(cat "$work/rec/cheats.txt")"
[ "$(ls -A "$work/bin")" = mgba ] || fail "written beside mgba: $(ls -A "$work/bin")"
[ "$(ls "$work" | tr '\n' ' ')" = "GAME1.GB GAME1.dat bin rec zuxl.cfg zuxl.lck " ] ||
    fail "the game folder holds $(ls "$work")"

# ---- a run that fails ----
case="failed run"
cat >"$work/bin/mgba" <<'SH'
#!/bin/sh
echo "loading" >&2
echo "Could not run game. Are you sure the file exists?"
exit 3
SH
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
keys Enter
wait_for "mgba ended with exit status 3"
wait_for "Could not run game. Are you sure the file exists?"
sleep 0.5
screen | grep -qF "mgba ended with exit status 3" || fail "the box did not wait for a key"
keys Space
wait_for "mgba ended with exit status 3" gone
wait_for "Zuxwell Carts (*.GB)"
leave
grep -qF "ABC-DEF" "$work/zuxl.cfg" || fail "the code was lost: $(cat "$work/zuxl.cfg")"

# ---- the run's cheats file is the code tool's export ----
# Of the slots switched on, mGBA gets what zuxcodes exports, but for the export's "!disabled":
# a joined cheat as one set, and a description's CP437 bytes in UTF-8 (0x82 is an é).
case="cheats file and export"
new_server
cat >"$work/bin/mgba" <<SH
#!/bin/sh
cp GAME1.cheats "$work/rec/cheats.txt"
exit 0
SH
printf 'mgba\r\n.\\\r\n*GAME1.GB\r\n!GG codes\r\n3EC-9AA-80E Need 5 diamonds (1/2)\r\n05C-9BA-193 Need 5 diamonds (2/2)\r\nc0a5:63 \202lan infinite\r\n**\r\n' >"$work/zuxl.cfg"
rm -f "$work/rec/cheats.txt"
session "$work" "PATH=\"$work/bin:\$PATH\" \"$ZUXL\""
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
keys 0 1 2
wait_for "[2] (√)"
keys Enter
# The blank cartridge holds none of the compare bytes: the warning asks first.
wait_for "Run the game anyway"
keys y
wait_file "$work/rec/cheats.txt" "mgba did not run"
wait_for "Zuxwell Carts (*.GB)"
leave
exported=$(cd "$work" && "$ZUXCODES" export GAME1.GB --cheats)
[ "$(grep -vx '!disabled' <<<"$exported")" = "$(cat "$work/rec/cheats.txt")" ] ||
    fail "the run's cheats: $(cat "$work/rec/cheats.txt"), the export: $exported"
[ "$(cat "$work/rec/cheats.txt")" = $'# Need 5 diamonds\n3EC-9AA-80E\n05C-9BA-193\n# \u00e9lan infinite\n0163A5C0' ] ||
    fail "cheats: $(cat "$work/rec/cheats.txt")"

# ---- an emulator folder the user may not write ----
case="unwritable emulator folder"
if ! command -v setpriv >/dev/null || [ "$(id -u)" != 0 ]; then
    echo "SKIP: $case needs root and setpriv to run as nobody"
    exit 0
fi
new_server
user=$work/user
mkdir -p "$user/emu"
chmod 711 "$work"
printf '#!/bin/sh\ntouch ran\n' >"$user/emu/zux-dos.exe"
chmod 755 "$user/emu/zux-dos.exe"
printf 'emu\\zux-dos.exe\r\n.\\\r\n**\r\n' >"$user/zuxl.cfg"
# As with /usr/games/mgba: no option file beside the emulator, and none can be written there.
head -c 32768 /dev/zero >"$user/GAME1.GB"
chown nobody "$user" "$user/zuxl.cfg" "$user/GAME1.GB"
session "$user" "setpriv --reuid=nobody --regid=nogroup --clear-groups \"$ZUXL\""
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys e
keys -l "Typed before the run"
keys Enter Enter Enter Enter
wait_for "Save description"
keys y
wait_for "│ Typed before the run"
keys Enter
wait_for "Game Genie"
keys Enter
wait_for "Error writing to emu\\zux-dos.cfg file!"
wait_for "Permission denied"
wait_for "The game was not run."
keys Space
wait_for "Zuxwell Carts (*.GB)"
[ ! -e "$user/ran" ] || fail "the emulator ran"
[ "$(ls -A "$user/emu" | tr '\n' ' ')" = "zux-dos.exe " ] ||
    fail "the emulator folder holds $(ls -A "$user/emu")"
# With an option file of the user's there, it cannot even be put aside: the same, and it stays.
printf -- '-vp 500\r\n' >"$user/emu/zux-dos.cfg"
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
keys Enter
wait_for "Your option file could not be put aside: Permission denied"
keys Space
wait_for "Zuxwell Carts (*.GB)"
[ ! -e "$user/ran" ] || fail "the emulator ran"
[ "$(cat "$user/emu/zux-dos.cfg")" = $'-vp 500\r' ] || fail "the user's option file changed"
leave
grep -qF "Typed before the run" "$user/zuxl.cfg" || fail "the description was lost"
echo "mgba: all cases passed"
