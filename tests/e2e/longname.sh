#!/usr/bin/env bash
# A long-named cartridge reached through its DOS name, a link as zuxalias makes it: a native
# emulator gets the long-named file in its own folder, so that it keeps the player's own save
# file (stand-ins name their save after the cartridge they are given, as mGBA does), and
# mGBA's road writes the run's cheats file by that name too; zuxl.cfg keeps the DOS name.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

long="Adventure Island II - Aliens in Paradise (USA, Europe)"
mkdir -p "$work/bin" "$work/rec" "$work/carts"
head -c 32768 /dev/zero >"$work/carts/$long.gb"
ln -s "$long.gb" "$work/carts/ADVENTUR.GB"
printf 'saved by the player' >"$work/carts/$long.sav"
for emulator in mgba zux-emu; do
    cat >"$work/bin/$emulator" <<SH
#!/bin/sh
for a in "\$@"; do last=\$a; done
printf '%s\n' "\$last" > "$work/rec/$emulator.txt"
cheats=\${last%.gb}.cheats
[ -f "\$cheats" ] && cp "\$cheats" "$work/rec/$emulator.cheats"
cat "\${last%.gb}.sav" > "$work/rec/$emulator.sav"
exit 0
SH
    chmod 755 "$work/bin/$emulator"
done

for emulator in mgba zux-emu; do
    case="$emulator"
    printf '%s\r\ncarts\\\r\n**\r\n' "$emulator" >"$work/zuxl.cfg"
    session "$work" "PATH=\"$work/bin:\$PATH\" \"$ZUXL\""
    past_title
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys Enter
    wait_for "Game Genie"
    [ "$emulator" = mgba ] && { add_code 3 "abc-def" "Lives"; keys 3; wait_for "[3] (√) ABC-DEF"; }
    keys Enter
    wait_file "$work/rec/$emulator.txt" "$emulator did not run"
    wait_for "Zuxwell Carts (*.GB)"
    [ "$(cat "$work/rec/$emulator.txt")" = "carts/$long.gb" ] ||
        fail "the emulator got $(cat "$work/rec/$emulator.txt")"
    [ "$(cat "$work/rec/$emulator.sav")" = "saved by the player" ] || fail "the player's save was not the one read"
    leave
    if [ "$emulator" = mgba ]; then
        grep -qx "ABC-DEF" "$work/rec/mgba.cheats" || fail "the run's cheats file by the long name: $(ls "$work/carts")"
        grep -q "^\*ADVENTUR.GB" "$work/zuxl.cfg" || fail "zuxl.cfg: $(cat "$work/zuxl.cfg")"
    fi
done
[ "$(ls -A "$work/carts" | tr '\n' '|')" = "ADVENTUR.GB|$long.gb|$long.sav|" ] ||
    fail "the cartridge folder holds $(ls -A "$work/carts")"
echo "longname: ok"
