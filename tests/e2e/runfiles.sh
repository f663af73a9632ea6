#!/usr/bin/env bash
# The user's files around emulator runs in a real terminal, compared byte for byte afterwards.
# An emulator that writes a file of its own and renames it over its option file: the user's
# file is back after the run, without a box. An option file that is a link into the user's
# store, with zuxl killed (-9) while the emulator runs: a second launcher in another folder,
# started meanwhile, shows the user's options, not the run's; the next start puts the link back
# as it was. zuxl killed during an mGBA run with codes: the next start puts the user's cheats
# file beside the cartridge back byte for byte, and of the temporary folder removes only a dead
# run's private folder.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

root=$work
zuxl=$(readlink -f "$ZUXL")
rec=$root/rec
mkdir -p "$rec"
# A zuxl of a failed case may still wait for its emulator, and a stand-in for its release.
trap 'for p in $(zuxl_pids); do kill -KILL "$p" 2>/dev/null || true; done; touch "$rec/release"; cleanup' EXIT

# The zuxl processes started by this script (found by their binary and their folder).
zuxl_pids() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/exe" 2>/dev/null)" = "$zuxl" ] || continue
        case "$(readlink "$p/cwd" 2>/dev/null)" in "$root"/*) echo "${p#/proc/}" ;; esac
    done
}

# A launcher folder with one cartridge and a launcher file naming the emulator; further
# arguments are the lines of GAME1's section.
launcher_folder() {
    local dir=$1 emulator=$2 line
    shift 2
    mkdir -p "$dir"
    head -c 32768 /dev/zero >"$dir/GAME1.GB"
    {
        printf '%s\r\n.\\\r\n' "$emulator"
        if [ $# -gt 0 ]; then
            printf '*GAME1.GB\r\n'
            for line in "$@"; do printf '%s\r\n' "$line"; done
        fi
        printf '**\r\n'
    } >"$dir/zuxl.cfg"
}

# Starts zuxl in the folder, past the title, with the given environment settings, in a session
# named after the folder (so that two launchers run side by side); $pid is then its process.
start() {
    local dir=$1
    shift
    pane=$(basename "$dir")
    session "$dir" "cd \"$dir\" && env $* \"$zuxl\""
    past_title
    pid=
    local p
    for p in $(zuxl_pids); do
        if [ "$(readlink "/proc/$p/cwd")" = "$dir" ]; then pid=$p; fi
    done
    [ -n "$pid" ] || fail "no zuxl process found in $dir"
}

# From the main screen: the game submenu, the code menu, the run.
run_game() {
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys Enter
    wait_for "Game Genie"
    keys "$@" Enter
}

# True when no process holds the lock file: the run's emulator, which holds it as long as it
# lives, has ended.
lock_free() { flock -n -E 9 "$1" true; }

# The folder's names, a line each, links with their targets.
names() { (cd "$1" && find . -mindepth 1 -printf '%P%l\n' | sort | tr '\n' ' '); }

# ---- an emulator that renames a file of its own over its option file ----
case="emulator renames over its option file"
one=$root/one
launcher_folder "$one" zux-dos.exe
printf -- '-vp 100\r\n' >"$one/GAME1.dat"
printf -- '-vp 500\r\n' >"$one/ZUX-DOS.CFG"
cat >"$one/zux-dos.exe" <<'SH'
#!/bin/sh
cp zux-dos.cfg ../rec/one-seen.cfg
printf -- '-vp 9\r\n' > new.tmp && mv new.tmp zux-dos.cfg
SH
chmod 755 "$one/zux-dos.exe"
start "$one"
run_game
wait_file "$rec/one-seen.cfg" "the emulator did not run"
# A box after the run would wait for a key over the code menu: the menu gone means none came.
wait_for "Game Genie" gone
screen | grep -qF "could not be put back" && fail "a box says the run's files are out of order"
cmp -s "$rec/one-seen.cfg" <(printf -- '-vp 100\r\n') || fail "the emulator saw $(cat -A "$rec/one-seen.cfg")"
cmp -s "$one/ZUX-DOS.CFG" <(printf -- '-vp 500\r\n') || fail "the user's file is $(cat -A "$one/ZUX-DOS.CFG")"
# zuxl.lck is the session's own lock, there while zuxl runs.
[ "$(names "$one")" = "GAME1.GB GAME1.dat ZUX-DOS.CFG zux-dos.exe zuxl.cfg zuxl.lck " ] ||
    fail "the folder holds $(names "$one")"
leave

# ---- a link for an option file, a second launcher meanwhile, zuxl killed in the run ----
case="link option file, killed run"
shared=$root/shared
mkdir -p "$shared/store"
printf -- '-vp 500\r\n-c0 red\r\n' >"$shared/store/real.cfg"
ln -s store/real.cfg "$shared/zux-dos.cfg"
cat >"$shared/zux-dos.exe" <<SH
#!/bin/sh
echo started > "$rec/started"
$(hold_until "$rec/release")
echo ended > "$rec/ended"
SH
chmod 755 "$shared/zux-dos.exe"
# The emulator's folder is drive D: for both launchers (its path may hold a dot, which would
# cut a derived name short).
drive="ZUXL_DRIVE_D=$shared"
launcher_folder "$root/a" 'D:\zux-dos.exe'
printf -- '-vp 100\r\n' >"$root/a/GAME1.dat"
launcher_folder "$root/b" 'D:\zux-dos.exe'

start "$root/a" "$drive"
run_game
wait_file "$rec/started" "the emulator did not start"
killed=$pid
[ -L "$shared/zux-dos.gfc" ] || fail "the user's link did not go aside as itself"
if [ -L "$shared/zux-dos.cfg" ] || [ ! -f "$shared/zux-dos.cfg" ]; then
    fail "no generated file at the name itself"
fi
cmp -s "$shared/zux-dos.cfg" <(printf -- '-vp 100\r\n-c0 red\r\n') || fail "generated: $(cat -A "$shared/zux-dos.cfg")"

case="second launcher during the run"
start "$root/b" "$drive"
wait_for "[V]per  500 "
# The run is another launcher's, and its files are left as they are.
wait_for "D:\zux-dos.exe is still running,"
keys Space
wait_for "Zuxwell Carts (*.GB)"
run_game
wait_for "ZUX-DOS is running from another launcher"
keys Space
wait_for "Zuxwell Carts (*.GB)"
leave

case="link option file, killed run"
pane=a
kill -KILL "$killed"
wait_gone "$killed" 2 zuxl
touch "$rec/release"
wait_file "$rec/ended" "the emulator did not end"
poll "the emulator's end" lock_free "$shared/zux-dos.lck"
start "$root/a" "$drive"
[ "$(names "$shared")" = "store store/real.cfg zux-dos.cfgstore/real.cfg zux-dos.exe " ] ||
    fail "the emulator's folder holds $(names "$shared")"
cmp -s "$shared/store/real.cfg" <(printf -- '-vp 500\r\n-c0 red\r\n') ||
    fail "the user's file is $(cat -A "$shared/store/real.cfg")"
leave

# ---- zuxl killed during an mGBA run ----
case="killed mGBA run"
tmp=$root/tmp
m=$root/m
mkdir -p "$root/bin" "$tmp/zuxl-run.NoLock" "$tmp/zuxl-run.Dead01"
: >"$tmp/zuxl-run.NoLock/codes.cheats"
: >"$tmp/zuxl-run.Dead01/codes.cheats"
: >"$tmp/zuxl-run.Dead01/ZUXL.LCK"
touch -d '2 minutes ago' "$tmp/zuxl-run.NoLock" "$tmp/zuxl-run.Dead01"
cat >"$root/bin/mgba" <<SH
#!/bin/sh
cp GAME1.cheats "$rec/cheats"
$(hold_until "$rec/release-mgba")
SH
chmod 755 "$root/bin/mgba"
launcher_folder "$m" mgba '!GG codes' 'ABC-DEF Lives'
printf '# Mine\r\n01FF00C0' >"$m/GAME1.cheats"
env="TMPDIR=$tmp PATH=$root/bin:$PATH"
start "$m" "$env"
run_game 0
wait_file "$rec/cheats" "mgba did not start with the cheats file beside the cartridge"
cmp -s "$rec/cheats" <(printf '# Lives\nABC-DEF\n# Mine\r\n01FF00C0') ||
    fail "mgba found $(cat -A "$rec/cheats")"
kill -KILL "$pid"
wait_gone "$pid" 2 zuxl
touch "$rec/release-mgba"
poll "mgba's end" lock_free "$m/zuxl-mgba.lck"
[ "$(names "$m")" = "GAME1.GB GAME1.cheats GAME1.cheats.zuxl zuxl-mgba.lck zuxl.cfg zuxl.lck " ] ||
    fail "the killed run left $(names "$m")"
start "$m" "$env"
cmp -s "$m/GAME1.cheats" <(printf '# Mine\r\n01FF00C0') ||
    fail "the user's cheats file is $(cat -A "$m/GAME1.cheats")"
[ "$(names "$m")" = "GAME1.GB GAME1.cheats zuxl.cfg zuxl.lck " ] || fail "the folder holds $(names "$m")"
# Of the private folders, only the one whose lock no process holds goes.
[ "$(names "$tmp")" = "zuxl-run.NoLock zuxl-run.NoLock/codes.cheats " ] ||
    fail "the temporary folder holds $(names "$tmp")"
leave

echo "run files: all cases passed"
