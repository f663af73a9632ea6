#!/usr/bin/env bash
# An emulator that outlives its launcher, in a real terminal: zuxl is killed (-9) while its
# emulator runs. A new zuxl in the folder says in a box that the run is still going on, leaves
# its files as they are and runs nothing over them; the emulator then says a word on its
# standard error (to a launcher that is gone), writes its option file under the user's spelling
# and ends, and the next start puts the user's file back byte for byte. With the real DOSBox (headless), the run's private folder stays while DOSBox has it
# mounted, and the option file is written under the user's spelling of its name.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

root=$work
zuxl=$(readlink -f "$ZUXL")
tmp=$root/tmp
mkdir -p "$tmp"
# The programs this script started (found by their folder): a zuxl of a failed case, a
# stand-in or a DOSBox that outlived it.
started_here() {
    local p
    for p in /proc/[0-9]*; do
        case "$(readlink "$p/cwd" 2>/dev/null)" in "$root"/*) echo "${p#/proc/}" ;; esac
    done
}
trap 'for p in $(started_here); do kill -KILL "$p" 2>/dev/null || true; done; cleanup' EXIT

zuxl_in() {
    local p
    for p in $(started_here); do
        if [ "$(readlink "/proc/$p/exe")" = "$zuxl" ] && [ "$(readlink "/proc/$p/cwd")" = "$1" ]; then
            echo "$p"
        fi
    done
}

# Starts zuxl in the folder, past the title; $pid is then its process.
start() {
    local dir=$1
    session "$dir" "cd \"$dir\" && env TMPDIR='$tmp' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '$zuxl'"
    past_title
    pid=$(zuxl_in "$dir")
    [ -n "$pid" ] || fail "no zuxl process found in $dir"
}

run_game() {
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys Enter
    wait_for "Game Genie"
    keys Enter
}

# Polls until no process holds the lock file (a run's emulator has ended).
lock_free() { flock -n -E 9 "$1" true; }

names() { (cd "$1" && find . -mindepth 1 -printf '%P ' | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' '); }

# A new zuxl while the killed launcher's emulator runs: the box, no run, the folder unchanged
# (but for zuxl.lck, the killed session's lock, which the new session takes and removes).
second_launcher() {
    local dir=$1 before
    before=$(names "$dir" | sed 's/zuxl\.lck //')
    # In a pane of its own: the killed zuxl's pane, replaced, would hang up its emulator.
    pane=second
    start "$dir"
    wait_for "started by another launcher or by one that was stopped:"
    wait_for "its option file is left as it is until it has ended."
    keys Space
    wait_for "Zuxwell Carts (*.GB)"
    run_game
    wait_for "ZUX-DOS is running from another launcher: wait until it has"
    keys Space
    wait_for "Zuxwell Carts (*.GB)"
    leave
    [ "$(names "$dir")" = "$before" ] || fail "the second launcher changed $(names "$dir") (was $before)"
    pane=zuxl
}

# ---- a stand-in emulator ----
case="stand-in outlives a killed zuxl"
one=$root/one
mkdir -p "$one"
head -c 32768 /dev/zero >"$one/GAME1.GB"
printf 'zux-dos.exe\r\n.\\\r\n**\r\n' >"$one/zuxl.cfg"
printf -- '-vp 500\r\n-c0 red\r\n' >"$one/ZUX-DOS.CFG"
cp "$one/ZUX-DOS.CFG" "$root/user.cfg"
cat >"$one/zux-dos.exe" <<SH
#!/bin/sh
trap '' HUP
echo started > started
$(hold_until release)
echo "a word for the launcher, which is gone" >&2
printf -- '-vp 9\r\n' > ZUX-DOS.CFG
echo ended > ended
SH
chmod 755 "$one/zux-dos.exe"
start "$one"
run_game
wait_file "$one/started" "the emulator did not start"
kill -KILL "$pid"
wait_gone "$pid" 2 zuxl
cmp -s "$one/zux-dos.gfc" "$root/user.cfg" || fail "the user's file is not aside as it was"
second_launcher "$one"
touch "$one/release"
poll "the emulator's end" lock_free "$one/zux-dos.lck"
[ -e "$one/ended" ] || fail "the emulator did not live to its end"
start "$one"
cmp -s "$one/ZUX-DOS.CFG" "$root/user.cfg" || fail "the user's file is $(cat -A "$one/ZUX-DOS.CFG")"
[ "$(names "$one")" = "GAME1.GB ZUX-DOS.CFG ended release started zux-dos.exe zuxl.cfg zuxl.lck " ] ||
    fail "the folder holds $(names "$one")"
leave

# ---- the real DOSBox ----
dosbox=${ZUXL_DOSBOX:-dosbox}
if ! command -v "$dosbox" >/dev/null; then
    echo "outlive: the DOSBox case is skipped: $dosbox is not installed (Debian package dosbox)"
    echo "outlive: ok"
    exit 0
fi
case="DOSBox outlives a killed zuxl"
two=$root/two
mkdir -p "$two/EMU"
head -c 32768 /dev/zero >"$two/GAME1.GB"
printf 'EMU\\zux-dos.bat\r\n.\\\r\n**\r\n' >"$two/zuxl.cfg"
printf -- '-vp 500\r\n' >"$two/EMU/ZUX-DOS.CFG"
cp "$two/EMU/ZUX-DOS.CFG" "$root/user.cfg"
# The DOS program notes the option file it was given, writes its own under the name DOS gives
# it and runs on until it is stopped.
printf 'copy EMU\\ZUX-DOS.CFG SEEN.CFG\r\necho -vp 9 > EMU\\ZUX-DOS.CFG\r\n:again\r\ngoto again\r\n' \
    >"$two/EMU/zux-dos.bat"
start "$two"
run_game
wait_file "$two/SEEN.CFG" "DOSBox did not run the program"
[ "$(names "$two/EMU")" = "ZUX-DOS.CFG zux-dos.bat zux-dos.gfc zux-dos.lck " ] ||
    fail "the generated file is not under the user's spelling: $(names "$two/EMU")"
cmp -s "$two/SEEN.CFG" "$root/user.cfg" || fail "the program was given $(cat -A "$two/SEEN.CFG")"
folder=$(find "$tmp" -mindepth 1 -maxdepth 1 -name 'zuxl-run.*')
[ -n "$folder" ] || fail "no private folder of the run"
kill -KILL "$pid"
wait_gone "$pid" 2 zuxl
dosbox_pid=
for p in $(started_here); do
    tr '\0' ' ' <"/proc/$p/cmdline" | grep -qF "$folder" && dosbox_pid=$p
done
[ -n "$dosbox_pid" ] || fail "DOSBox did not outlive zuxl"
# Old enough for a start to take it for a dead run's, were it not held.
touch -d '2 minutes ago' "$folder"
second_launcher "$two"
[ -d "$folder" ] || fail "the run's private folder was removed while DOSBox had it mounted"
cmp -s "$two/EMU/zux-dos.gfc" "$root/user.cfg" || fail "the user's file is not aside as it was"
kill -KILL "$dosbox_pid"
poll "DOSBox's end" lock_free "$two/EMU/zux-dos.lck"
touch -d '2 minutes ago' "$folder"
start "$two"
cmp -s "$two/EMU/ZUX-DOS.CFG" "$root/user.cfg" || fail "the user's file is $(cat -A "$two/EMU/ZUX-DOS.CFG")"
[ "$(names "$two/EMU")" = "ZUX-DOS.CFG zux-dos.bat " ] || fail "EMU holds $(names "$two/EMU")"
[ ! -e "$folder" ] || fail "the dead run's private folder is still there"
leave

echo "outlive: ok"
