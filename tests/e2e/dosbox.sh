#!/usr/bin/env bash
# The DOS road in a real terminal with the real DOSBox, headless: zuxl, started with two
# arguments in a folder whose name holds a blank, runs a DOS program of our own (assembled from
# tests/dos/recorder.asm) with a code switched on. The program records its command tail, what
# it read on its standard input and the option file beside it; the record is checked byte for
# byte, the user's option file is back under its own name, and nothing is left behind in the
# folder or in the temporary folder. A second run maps C: to a folder above the launcher's, and
# zuxl.cfg names everything with the drive letter. Two more put a % into the folders, the
# arguments and the cartridge's name, all of which DOSBox would expand; two name the folders
# with "/", beside a trap EMU.BAT, and with a folder named ECHO, which DOSBox's shell would take
# otherwise.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
dosbox=${ZUXL_DOSBOX:-dosbox}
if ! command -v "$dosbox" >/dev/null; then
    echo "SKIP: $dosbox is not installed (Debian package dosbox)"
    exit 77
fi
if [ ! -f "${RECORDER:-}" ]; then
    echo "SKIP: the DOS test program was not built (nasm is missing: Debian package nasm)"
    exit 77
fi
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

# One run: the launcher in folder dir, whose zuxl.cfg names the program and the cartridges by
# the prefix; the record must show the tail. The cartridge is TETRIS.GB and zuxl's arguments
# A B unless a fourth and a fifth argument name others (the arguments as shell words). The
# program lies in the folder $emu (EMU), and zuxl.cfg parts the folders by $sep (a backslash).
run_case() {
    local dir=$1 prefix=$2 tail=$3 cart=${4:-TETRIS.GB} args=${5:-A B} before after
    local emu=${emu:-EMU} sep=${sep:-\\}
    mkdir -p "$dir/$emu" "$dir/CARTS" "$work/home" "$work/tmp"
    cp "$RECORDER" "$dir/$emu/RECORDER.EXE"
    printf -- '-vp 500\r\n' >"$dir/$emu/RECORDER.CFG"
    head -c 32768 /dev/zero >"$dir/CARTS/$cart"
    printf '%s%s%sRECORDER.EXE\r\n%sCARTS%s\r\n*%s\r\n!GG codes\r\nABC-DEF Lives\r\n**\r\n' \
        "$prefix" "$emu" "$sep" "$prefix" "$sep" "$cart" >"$dir/zuxl.cfg"
    listing() { (cd "$dir" && find . | LC_ALL=C sort); }
    before=$(listing)

    session "$dir" "env HOME='$work/home' TMPDIR='$work/tmp' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${ZUXL_DRIVE_C:+ZUXL_DRIVE_C='$ZUXL_DRIVE_C'} '$ZUXL' $args"
    past_title
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys Enter
    wait_for "[0] ( ) ABC-DEF     Lives"
    keys 0
    wait_for "[0] (√) ABC-DEF     Lives"
    local started
    started=$(date +%s%N)
    keys Enter
    wait_file "$dir/$emu/RECORDER.REC" "the DOS program did not run under DOSBox"
    wait_for "Game Genie" gone
    wait_for "Zuxwell Carts (*.GB)"
    echo "$case: DOSBox ran for $((($(date +%s%N) - started) / 1000000)) ms"

    cmp -s "$dir/$emu/RECORDER.REC" \
        <(printf 'tail[%s]\r\nstdin[y\r\n]\r\ncfg[-vp 500\r\n-cheat ABC-DEF\r\n]\r\n' "$tail") ||
        fail "the record holds $(od -c "$dir/$emu/RECORDER.REC")"
    cmp -s "$dir/$emu/RECORDER.CFG" <(printf -- '-vp 500\r\n') ||
        fail "the user's option file is not back as RECORDER.CFG: $(ls "$dir/$emu")"
    after=$(listing)
    # zuxl.lck: the launcher's lock on its folder, held for the session.
    [ "$after" = "$(printf '%s\n' "$before" "./$emu/RECORDER.REC" ./zuxl.lck | LC_ALL=C sort)" ] ||
        fail "the folder changed: $(diff <(echo "$before") <(echo "$after"))"
    [ -z "$(ls -A "$work/tmp")" ] || fail "left in the temporary folder: $(ls -A "$work/tmp")"
    leave
}

case="the launcher's folder as C:, a blank in its name"
ZUXL_DRIVE_C='' run_case "$work/my games" "" ' A B CARTS\TETRIS.GB'
case="C: mapped to a folder above the launcher's, names with the drive letter"
ZUXL_DRIVE_C="$work/dos c" run_case "$work/dos c/ZUX" 'C:\ZUX\' ' A B C:\ZUX\CARTS\TETRIS.GB'

# DOSBox expands %1 and %NAME% in the lines it runs: pp%1 would mount its parent pp, whose own
# program would run, and the arguments and the cartridge would lose what lies between the %.
case="% in the launcher's folder, beside the folder pp, in the arguments and the cartridge"
mkdir -p "$work/pp/EMU"
cp "$RECORDER" "$work/pp/EMU/RECORDER.EXE"
ZUXL_DRIVE_C='' run_case "$work/pp%1" "" ' X%Y Z% CARTS\A%1.GB' 'A%1.GB' "'X%Y' 'Z%'"
[ -z "$(ls -A "$work/pp/EMU" | grep -v '^RECORDER.EXE$')" ] ||
    fail "the program of the folder pp ran: $(ls "$work/pp/EMU")"
case="% in a mapped C: and in the launcher's folder below it"
ZUXL_DRIVE_C="$work/gb%20roms" run_case "$work/gb%20roms/ZUX%1" 'C:\ZUX%1\' \
    ' A B C:\ZUX%1\CARTS\TETRIS.GB'

# DOSBox's shell ends a program's name at "/" and would run EMU (a batch EMU.BAT in the
# launcher's folder, with the switch /RECORDER.EXE), and it takes a first part named like one of
# its own commands for that command (ECHO would say "RECORDER.EXE ...", DIR list the folder) as
# a run that went well. A trap of each kind lies in the folder; the emulator must run instead.
trap_bat='@echo off\r\necho trapped>C:\\TRAPPED.TXT\r\nexit\r\n'
case="a slash in the emulator's and the cartridges' folders, beside a trap EMU.BAT"
mkdir -p "$work/slash"
printf "$trap_bat" >"$work/slash/EMU.BAT"
ZUXL_DRIVE_C='' sep=/ run_case "$work/slash" "" ' A B CARTS\TETRIS.GB'
[ ! -e "$work/slash/TRAPPED.TXT" ] || fail "EMU.BAT ran instead of the emulator"
case="the emulator in a folder named like a command of DOSBox's shell"
ZUXL_DRIVE_C='' emu=ECHO sep=/ run_case "$work/echo" "" ' A B CARTS\TETRIS.GB'

# DOSBox that cannot start says why on its standard output and still ends with status 0: the
# box shows its words, and the user's option file is back as after a run.
case="DOSBox cannot start"
dir="$work/nodisplay"
mkdir -p "$dir/EMU" "$dir/CARTS"
cp "$RECORDER" "$dir/EMU/RECORDER.EXE"
printf -- '-vp 500\r\n' >"$dir/EMU/RECORDER.CFG"
head -c 32768 /dev/zero >"$dir/CARTS/TETRIS.GB"
printf 'EMU\\RECORDER.EXE\r\nCARTS\\\r\n**\r\n' >"$dir/zuxl.cfg"
session "$dir" "env HOME='$work/home' TMPDIR='$work/tmp' SDL_VIDEODRIVER=none-such SDL_AUDIODRIVER=dummy '$ZUXL'"
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
keys Enter
wait_for "Can't run EMU\RECORDER.EXE"
wait_for "$(basename "$dosbox"): Exit to error: Can't init SDL"
cmp -s "$dir/EMU/RECORDER.CFG" <(printf -- '-vp 500\r\n') || fail "the user's option file is not back"
[ ! -e "$dir/EMU/RECORDER.REC" ] || fail "the DOS program ran"
keys Space
wait_for "Zuxwell Carts (*.GB)"
leave
# A program that is not there (a .COM named in zuxl.cfg) is named before DOSBox is started.
case="DOS finds no program"
printf 'EMU\\NONE.COM\r\nCARTS\\\r\n**\r\n' >"$dir/zuxl.cfg"
session "$dir" "env HOME='$work/home' TMPDIR='$work/tmp' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '$ZUXL'"
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
keys Enter
wait_for "EMU\NONE.COM not found"
keys Space
wait_for "Zuxwell Carts (*.GB)"
leave
# A quote in an argument would hide the redirections from DOSBox's shell (the program then
# reads the keyboard for ever): the run is refused before anything moves.
case="a quote in an argument"
printf 'EMU\\RECORDER.EXE\r\nCARTS\\\r\n**\r\n' >"$dir/zuxl.cfg"
before=$(cd "$dir" && find . | LC_ALL=C sort)
session "$dir" "env HOME='$work/home' TMPDIR='$work/tmp' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '$ZUXL' 'A\"B'"
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys Enter
wait_for "Game Genie"
keys Enter
wait_for 'The command line holds < > | " or a control character,'
[ "$(cd "$dir" && find . | LC_ALL=C sort)" = "$(printf '%s\n' "$before" ./zuxl.lck | LC_ALL=C sort)" ] ||
    fail "the folder changed"
cmp -s "$dir/EMU/RECORDER.CFG" <(printf -- '-vp 500\r\n') || fail "the user's option file changed"
keys Space
wait_for "Zuxwell Carts (*.GB)"
leave
echo "the DOS road: ok"
