#!/usr/bin/env bash
# Hang-up and stop requests in a real terminal. zuxl runs in an 80 x 24 tmux pane and is sent
# SIGHUP or SIGTERM, or loses its terminal when the pane is killed: at the main screen, in the
# game submenu after an edited description, and while a stand-in emulator runs. Each time it
# ends promptly without a question, the launcher file holds what was edited, the user's option
# file is back with no backup left, and a terminal that is still there is restored. During a
# run it first waits for the emulator to end.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

root=$work
zuxl=$(readlink -f "$ZUXL")
# A zuxl of a failed case may still wait for its emulator.
trap 'for p in $(zuxl_pids); do kill -KILL "$p" 2>/dev/null || true; done; cleanup' EXIT

# The zuxl processes started by this script (found by their binary and their folder).
zuxl_pids() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/exe" 2>/dev/null)" = "$zuxl" ] || continue
        case "$(readlink "$p/cwd" 2>/dev/null)" in "$root"/*) echo "${p#/proc/}" ;; esac
    done
}

# A fresh folder with two cartridges, a launcher file, the user's option file and an emulator
# that notes whether the user's file was aside when it ended. With "hold" it runs until the
# script creates the file "release"; it ignores hang-ups, as a program may that has work to
# finish.
folder() {
    work="$root/$case"
    mkdir -p "$work"
    head -c 32768 /dev/zero >"$work/GAME1.GB"
    head -c 32768 /dev/zero >"$work/GAME2.GB"
    printf 'zux-dos.exe\r\n.\\\r\n*GAME2.GB\r\nSecond game\r\n**\r\n' >"$work/zuxl.cfg"
    printf -- '-vp 500\r\n' >"$work/zux-dos.cfg"
    cat >"$work/zux-dos.exe" <<EOF
#!/bin/sh
trap '' HUP
echo started >started
$(if [ "${1:-}" = hold ]; then hold_until release; fi)
[ -f zux-dos.gfc ] && echo aside > aside.txt
touch ended
EOF
    chmod 755 "$work/zux-dos.exe"
}

# Starts zuxl in the pane of a new server; its status goes to status.txt. With "keep", the pane
# stays after zuxl ends, so the restored terminal can be read; without, the pane's shell
# outlives a killed pane to note the status, and ends there.
start() {
    local cmd="\"$zuxl\"; s=\$?; echo \$s > status.txt"
    if [ "${1:-}" = keep ]; then cmd="$cmd; (exit \$s)"; else cmd="trap '' HUP; $cmd; exit"; fi
    new_server
    session "$work" "$cmd"
    past_title
    pid=$(zuxl_pids)
    [ -n "$pid" ] || fail "no zuxl process found"
}

edit_description() {
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys e
    keys -l "Edited words"
    keys Enter Enter Enter Enter
    wait_for "Save description"
    keys y
    wait_for "│ Edited words"
}

# From the main screen, or from the submenu with "in-submenu".
run_emulator() {
    if [ "${1:-}" != in-submenu ]; then
        keys Enter
        wait_for "[CR] = GG Code Menu"
    fi
    keys Enter
    wait_for "Game Genie"
    keys Enter
    wait_file "$work/started" "the emulator did not start"
}

# The files after the end: status 0, the description (if edited) and the untouched section in
# the launcher file, the user's option file back and no backup.
expect_files() {
    local edited=$1
    wait_file "$work/status.txt" "zuxl noted no exit status"
    [ "$(cat "$work/status.txt" 2>/dev/null)" = 0 ] || fail "status $(cat "$work/status.txt" 2>/dev/null)"
    grep -qxF $'*GAME2.GB\r' "$work/zuxl.cfg" || fail "zuxl.cfg lost a section: $(cat -A "$work/zuxl.cfg")"
    grep -qxF $'Second game\r' "$work/zuxl.cfg" || fail "zuxl.cfg lost a line: $(cat -A "$work/zuxl.cfg")"
    if [ "$edited" = edited ]; then
        grep -qxF $'Edited words\r' "$work/zuxl.cfg" ||
            fail "zuxl.cfg lacks the edited description: $(cat -A "$work/zuxl.cfg")"
    fi
    cmp -s "$work/zux-dos.cfg" <(printf -- '-vp 500\r\n') || fail "the user's option file is not back"
    [ ! -e "$work/zux-dos.gfc" ] || fail "the option file backup is left behind"
    local temp
    for temp in "$work"/.zuxl.cfg.*; do
        [ -e "$temp" ] && fail "a temporary file is left behind: $temp"
    done
    return 0
}

# The terminal is back as it was: the shell's line on the normal screen, no launcher frame.
expect_restored() {
    wait_for "ended with status 0"
    screen | grep -qF "Zuxwell Carts" && fail "the launcher's screen is still shown"
    return 0
}

for sig in HUP TERM; do
    case="SIG$sig at the main screen"
    folder
    start keep
    kill -"$sig" "$pid"
    wait_gone "$pid" 2 zuxl
    expect_restored
    expect_files unedited

    case="SIG$sig in the submenu after an edited description"
    folder
    start keep
    edit_description
    kill -"$sig" "$pid"
    wait_gone "$pid" 2 zuxl
    expect_restored
    expect_files edited
done

# zuxl, given half a second to end wrongly, still waits; once the emulator is let go, it ends.
case="SIGTERM during an emulator run"
folder hold
start keep
run_emulator
kill -TERM "$pid"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "zuxl did not wait for the emulator"
touch "$work/release"
wait_gone "$pid" 5 zuxl
[ -e "$work/ended" ] || fail "zuxl ended before the emulator"
[ "$(cat "$work/aside.txt" 2>/dev/null)" = aside ] || fail "the user's file was put back during the run"
expect_restored
expect_files unedited

# The terminal goes away: every write to it fails from then on.
case="terminal gone in the submenu after an edited description"
folder
start
edit_description
tm kill-pane -t "$pane"
wait_gone "$pid" 2 zuxl
expect_files edited

case="terminal gone during an emulator run"
folder hold
start
edit_description
run_emulator in-submenu
tm kill-pane -t "$pane"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "zuxl did not wait for the emulator"
touch "$work/release"
wait_gone "$pid" 5 zuxl
[ -e "$work/ended" ] || fail "zuxl ended before the emulator"
[ "$(cat "$work/aside.txt" 2>/dev/null)" = aside ] || fail "the user's file was put back during the run"
expect_files edited

echo "hang-up and stop requests: ok"
