#!/usr/bin/env bash
# A folder of long-named cartridges in a real terminal: before zuxalias, zuxl lists none of
# them and says why on its error stream at exit; after one zuxalias run they are listed by
# their DOS names, a word of a long name finds its game (/), the submenu shows the long name as
# the first description line, and the stand-in emulator receives the long-named file the DOS
# name leads to, by the name the player's own files of the game go by. The Game Boy Color
# cartridges beside them are said not to be listed until zuxalias gives them .GB names too;
# then zuxl, zuxinv and zuxcodes see them.
# Codes imported for them outlive a zuxl session after zuxalias --undo, and are there again
# once zuxalias has given the names back.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}" "${ZUXALIAS:?ZUXALIAS names the zuxalias binary}"
: "${MAKECART:?MAKECART names the makecart binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

cat >"$work/zux-dos.exe" <<'SH'
#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done > args.txt
for a in "$@"; do last=$a; done
readlink -f "$last" > real.txt
cat > /dev/null
exit 0
SH
chmod 755 "$work/zux-dos.exe"
"$MAKECART" "$work/Tetris (World) (Rev A).gb" TETRIS >/dev/null
"$MAKECART" "$work/Super Mario Land (World) (Rev 1).gb" "SUPER MARIOLAND" >/dev/null
"$MAKECART" "$work/Kirby's Dream Land (USA, Europe).gb" "KIRBY DREAM LAND" >/dev/null
"$MAKECART" "$work/Pokemon - Crystal Version (USA).gbc" "PM_CRYSTAL" >/dev/null
"$MAKECART" "$work/DXZELDA.GBC" "ZELDA" >/dev/null
gbc_note="zuxl: 2 .gbc cartridges are not listed: this launcher lists .gb cartridges; zuxalias"
gbc_note+=" gives them DOS names"

session "$work" "\"$ZUXL\" 2>err.txt"
past_title
screen | grep -q "TETRIS" && fail "a long-named cartridge is listed before zuxalias"
leave
note="zuxl: 3 cartridges with long names are not listed; zuxalias gives them DOS names"
[ "$(cat "$work/err.txt")" = "$note"$'\n'"$gbc_note" ] ||
    fail "zuxl's error stream holds: $(cat -A "$work/err.txt")"

(cd "$work" && "$ZUXALIAS" >alias.txt) || fail "zuxalias failed: $(cat "$work/alias.txt")"
for line in "TETRIS.GB -> Tetris (World) (Rev A).gb" "DXZELDA.GB -> DXZELDA.GBC" \
    "PM_CRYST.GB -> Pokemon - Crystal Version (USA).gbc"; do
    grep -qxF "$line" "$work/alias.txt" || fail "zuxalias said: $(cat "$work/alias.txt")"
done

session "$work" "\"$ZUXL\" 2>err.txt"
past_title
wait_for "KIRBYDRE"
wait_for "SUPERMAR"
wait_for "TETRIS"
wait_selected "DXZELDA"
# One step at a time, so that each selection on the way is seen.
keys Down
wait_selected "KIRBYDRE"
keys Down
wait_selected "PM_CRYST"
keys Down
wait_selected "SUPERMAR"
keys Down
wait_selected "TETRIS"
# A word of a long name, typed ahead in one burst, finds its game round from the first; n
# finds the next game that holds the text, here the game itself again.
keys -l "/dream"
keys Enter
wait_selected "KIRBYDRE"
keys -l "/rev a"
keys Enter
wait_selected "TETRIS"
keys n
wait_selected "TETRIS"
keys Enter
wait_for "[CR] = GG Code Menu"
wait_for "│ Tetris (World) (Rev A)"
keys Enter
wait_for "Game Genie"
keys Enter
wait_file "$work/real.txt" "the emulator did not run"
wait_for "Zuxwell Carts (*.GB)"
wait_for "Game Genie" gone
[ "$(tail -n 1 "$work/args.txt")" = "./Tetris (World) (Rev A).gb" ] ||
    fail "the emulator received: $(cat "$work/args.txt")"
[ "$(cat "$work/real.txt")" = "$(cd "$work" && pwd -P)/Tetris (World) (Rev A).gb" ] ||
    fail "the emulator's cartridge is $(cat "$work/real.txt")"
leave
[ ! -s "$work/err.txt" ] || fail "zuxl now says: $(cat -A "$work/err.txt")"
grep -qxF $'*TETRIS.GB\r' "$work/zuxl.cfg" && grep -qxF $'Tetris (World) (Rev A)\r' "$work/zuxl.cfg" ||
    fail "zuxl.cfg does not keep the long name: $(cat -A "$work/zuxl.cfg")"
(cd "$work" && "$ZUXINV" report.txt >/dev/null 2>inv.txt) || fail "zuxinv failed: $(cat "$work/inv.txt")"
grep -q "^PM_CRYST.GB  *32768 PM_CRYSTAL" "$work/report.txt" ||
    fail "zuxinv reports: $(cat "$work/report.txt")"
[ ! -s "$work/inv.txt" ] || fail "zuxinv says: $(cat "$work/inv.txt")"
(cd "$work" && "$ZUXCODES" check DXZELDA.GB >codes.txt) || fail "zuxcodes: $(cat "$work/codes.txt")"
[ "$(cat "$work/codes.txt")" = "DXZELDA.GB: no codes" ] || fail "zuxcodes says: $(cat "$work/codes.txt")"
echo "long names: ok"

# ---- codes of cartridges that are away for a while ----
# Codes imported into the collection, zuxalias --undo, one zuxl session: the sections whose
# cartridge zuxl did not find stay byte for byte; with the names back, so are the codes.
: "${ZUXCODES:?ZUXCODES names the zuxcodes binary}"
case="cartridges away"
"$MAKECART" "$work/ANOTHER.GB" ANOTHER >/dev/null
printf 'cheats = 2\ncheat0_desc = "Lives"\ncheat0_code = "0A1-B9F"\ncheat1_desc = "Time"\ncheat1_code = "0A2-B9F"\n' >"$work/t.cht"
(cd "$work" && "$ZUXCODES" import t.cht TETRIS.GB >import.txt) || fail "the import failed: $(cat "$work/import.txt")"
(cd "$work" && "$ZUXCODES" import t.cht KIRBYDRE.GB >import.txt) || fail "the import failed: $(cat "$work/import.txt")"
before=$(cat -A "$work/zuxl.cfg")
(cd "$work" && "$ZUXALIAS" --undo >undo.txt) || fail "zuxalias --undo failed: $(cat "$work/undo.txt")"
[ ! -e "$work/TETRIS.GB" ] || fail "zuxalias --undo left TETRIS.GB"
session "$work" "\"$ZUXL\" 2>err.txt"
past_title
leave
[ "$(cat -A "$work/zuxl.cfg")" = "$before" ] ||
    fail "zuxl.cfg changed: $(diff <(echo "$before") <(cat -A "$work/zuxl.cfg"))"
(cd "$work" && "$ZUXCODES" absent >absent.txt) || fail "zuxcodes absent failed"
grep -qxF "TETRIS.GB: 1 description line, 2 codes" "$work/absent.txt" ||
    fail "zuxcodes absent said: $(cat "$work/absent.txt")"
(cd "$work" && "$ZUXALIAS" >alias.txt) || fail "zuxalias failed: $(cat "$work/alias.txt")"
session "$work" "\"$ZUXL\" 2>err.txt"
past_title
wait_for "TETRIS"
keys -l "/rev a"
keys Enter
wait_selected "TETRIS"
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "0A1-B9F"
wait_for "0A2-B9F"
keys Escape
wait_for "0A1-B9F" gone
keys Escape
wait_for "[CR] = GG Code Menu" gone
leave
grep -qxF $'0A2-B9F Time\r' "$work/zuxl.cfg" || fail "the codes are gone: $(cat -A "$work/zuxl.cfg")"
echo "cartridges away: ok"
