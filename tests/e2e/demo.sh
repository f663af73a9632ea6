#!/usr/bin/env bash
# make demo in a real terminal (tmux, 80 x 24): demo/run.sh makes the demo folder in the build
# folder and starts zuxl in it. The main screen lists the demo's games; the first game's code 0
# is switched on and the game run; the demo's stand-in emulator shows its arguments, its option
# file with the code and its standard input, and waits for Enter; the main screen is then back
# as it was. Nothing is written outside the build folder, and the next run makes the demo
# folder afresh. DEMO_EMU=mgba runs the same game with Debian's mGBA; an emulator the demo cannot
# run is refused with a message.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}" "${SOURCE_DIR:?SOURCE_DIR names the source tree}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

build=$(cd "$(dirname "$ZUXL")" && pwd)
demo="$build/demo-folder"
carts="$SOURCE_DIR/demo/carts.txt"

# The demo runs with a home, a temporary folder and a starting folder of its own, all of which
# must stay empty.
mkdir "$work/home" "$work/tmp" "$work/start"
touch "$work/marker"
start_demo() {
    session "$work/start" "env HOME='$work/home' TMPDIR='$work/tmp' bash '$SOURCE_DIR/demo/run.sh' '$build'"
}

names=() titles=()
while read -r file title; do
    [[ -z $file || $file == \#* ]] && continue
    names+=("$file") titles+=("$title")
done <"$carts"
[ "${#names[@]}" -ge 10 ] || fail "$carts lists only ${#names[@]} cartridges"
# The list is in name order; its first game is selected at start.
first=$(printf '%s\n' "${names[@]}" | LC_ALL=C sort | head -n 1)

# A cartridge header as the emulator checks it: the title at 0x134 and the checksum at 0x14D
# over 0x134-0x14C.
check_header() {
    local file=$1 title=$2 sum=0 b
    local -a bytes
    read -ra bytes <<<"$(od -An -v -tu1 -j $((0x134)) -N 26 "$file" | tr -s ' \n' '  ')"
    [ "${#bytes[@]}" -eq 26 ] || fail "$file is too short for a cartridge header"
    for b in "${bytes[@]:0:25}"; do sum=$(((sum - b - 1) & 255)); done
    [ "$sum" -eq "${bytes[25]}" ] || fail "$file has the header checksum ${bytes[25]}, not $sum"
    local have
    have=$(head -c $((0x134 + 16)) "$file" | tail -c 16 | tr -d '\0')
    [ "$have" = "${title:0:16}" ] || fail "$file has the title \"$have\", not \"$title\""
}

start_demo
wait_for "Z U X   L A U N C H E R : Zuxwell Launcher Utilility"
for i in "${!names[@]}"; do check_header "$demo/CARTS/${names[i]}" "${titles[i]}"; done
keys Space
wait_for "Zuxwell Carts (*.GB)"
for f in "${names[@]}"; do
    screen | grep -qw -- "${f%.*}" || fail "the main screen does not list ${f%.*}"
done
wait_selected "${first%.*}"
wait_for "[CR] = submenu"
before=$(settled_screen)
before_text=$(screen)

# The first game's submenu, its code menu, code 0 on (the demo's launcher file gives it codes),
# and the run.
keys Enter
wait_for "[CR] = GG Code Menu"
wait_for "$first"
keys Enter
wait_for "Game Genie"
code=$(screen | sed -n 's/.*\[0\] ( ) \([^ ]*\) .*/\1/p')
[ -n "$code" ] || fail "the demo's first game has no code in slot 0"
keys 0
wait_for "[0] (√) $code"
keys Enter
wait_for "Press Enter to return to the launcher."
wait_for "Arguments (1):"
wait_for "[CARTS/$first]"
wait_for "Option file zux-dos.cfg:"
wait_for "  -cheat $code"
wait_for "Standard input: [y]"

# Back: the whole main screen is painted again, colours and all.
same_as_before() { [ "$(screen -e)" = "$before" ]; }
keys Enter
poll "the main screen as it was; before the run it showed:
$before_text
" same_as_before

leave

# The launcher file was rewritten in the demo folder, and nowhere else.
[ -n "$(find "$demo/zuxl.cfg" -newer "$work/marker")" ] || fail "zuxl.cfg of the demo folder was not written at exit"
for d in home tmp start; do
    [ -z "$(ls -A "$work/$d")" ] || fail "the demo wrote into its $d folder: $(ls -A "$work/$d")"
done
written=$(find "$SOURCE_DIR" \( -path "$SOURCE_DIR/.git" -o -path "$SOURCE_DIR/build*" \) -prune -o \
    -newer "$work/marker" \( -path "$SOURCE_DIR/demo/*" -o -iname zuxl.cfg -o -iname 'zux-dos.*' \
    -o -iname '*.gb' -o -iname '*.dat' -o -iname '*.diz' \) -print)
[ -z "$written" ] || fail "the demo wrote into the source tree: $written"

# The next run starts from the assets again: a dropped file is gone, the launcher file is the
# one of the assets.
: >"$demo/CARTS/STALE.GB"
: >"$demo/NOTES.TXT"
start_demo
wait_for "Z U X   L A U N C H E R : Zuxwell Launcher Utilility"
if [ -e "$demo/CARTS/STALE.GB" ] || [ -e "$demo/NOTES.TXT" ]; then fail "the demo folder was not made afresh"; fi
cmp -s "$demo/zuxl.cfg" "$SOURCE_DIR/demo/assets/zuxl.cfg" || fail "the demo folder kept the last run's zuxl.cfg"
keys Space
wait_for "Zuxwell Carts (*.GB)"
screen | grep -qw STALE && fail "the main screen lists the dropped cartridge"
leave

# Emulators the demo cannot run: a clear message, status 1, and no launcher.
refused() {
    local message=$1 out status=0
    shift
    out=$(env "$@" bash "$SOURCE_DIR/demo/run.sh" "$build" 2>&1 </dev/null) || status=$?
    if [ "$status" -ne 1 ] || [ "$out" != "$message" ]; then
        fail "with $*, the demo said \"$out\" (status $status), not \"$message\""
    fi
}
refused "demo: DEMO_EMU=bsnes is not known; DEMO_EMU=mgba, mednafen or retroarch runs that emulator" DEMO_EMU=bsnes
refused "demo: DEMO_DOS and DEMO_EMU both choose the emulator; set one of them" DEMO_DOS=1 DEMO_EMU=mgba

# DEMO_EMU=mgba: the demo folder's emulator is Debian's mGBA, which plays the first game with its
# first code switched on, and is still running a moment later: it refused neither the demo's
# cartridge nor its code.
# shellcheck source=lib/mgba.bash
source "$(dirname "$0")/lib/mgba.bash"
if [ ! -x "$mgba" ]; then
    command -v mgba >/dev/null ||
        refused "demo: mGBA is not installed (Debian package mgba-sdl)" DEMO_EMU=mgba
    echo "make demo: ok (the mGBA road not run: $mgba is not installed)"
    exit 0
fi
case="DEMO_EMU=mgba"
mkdir "$work/mgba-home"
session "$work/start" "env HOME='$work/mgba-home' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DEMO_EMU=mgba bash '$SOURCE_DIR/demo/run.sh' '$build'"
past_title
wait_selected "${first%.*}"
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
code=$(screen | sed -n 's/.*\[0\] ( ) \([^ ]*\) .*/\1/p')
keys 0
wait_for "[0] (√) $code"
keys Enter
pid=$(mgba_in "$demo")
args=$(tr '\0' '\n' <"/proc/$pid/cmdline")
if [ "$(head -n 1 <<<"$args")" != "$mgba" ] || [ "$(tail -n 2 <<<"$args")" != $'--\nCARTS/'"$first" ]; then
    fail "mGBA got: $args"
fi
mgba_runs_on "$pid"
kill -TERM "$pid"
wait_gone "$pid" 5 "mGBA, asked to stop,"
# The demo folder takes the cheats file beside the cartridge, so mGBA gets no -c and, asked to
# stop, ends with status 0: the launcher is back without a box (one, were it there, is passed
# with a key).
box_or_back() { screen | grep -qF "Press any key to continue." || ! screen | grep -qF "Game Genie"; }
poll "the launcher after mGBA" box_or_back
if screen | grep -qF "Press any key to continue."; then keys Space; fi
wait_for "Game Genie" gone
leave
echo "make demo: ok"
