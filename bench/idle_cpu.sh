#!/usr/bin/env bash
# What waiting costs: zuxl runs in a real terminal (tmux, 80 x 24) and sits on each screen in
# turn — the main screen, the game submenu, the code menu, the exit question, the help screen,
# the colour number box, the line editor, and the main screen with the left button held down
# (an SGR press whose release comes only after the measurement). For each, the CPU time the
# process takes over a few seconds (/proc/<pid>/stat, utime + stime; the scheduler's
# nanosecond count beside it where the kernel keeps one) as a share of one core.
# Fails when any screen takes 1% or more.
set -uo pipefail
build=$(cd "${1:-build-bench}" && pwd)
ZUXL=${ZUXL:-$build/zuxl}
seconds=${IDLE_SECONDS:-4}
limit_percent=1
# shellcheck source=../tests/e2e/lib/tmux.bash
source "$(dirname "$0")/../tests/e2e/lib/tmux.bash"

[ -x "$ZUXL" ] || { echo "missing: $ZUXL" >&2; exit 1; }
for i in 1 2 3; do : >"$work/GAME$i.GB"; done
printf '%s\r\n' zux-dos.exe ".\\" '*GAME1.GB' 'A description' '!GG codes' 'ABC-DEF Lives' '**' \
    >"$work/zuxl.cfg"

session "$work" "sh -c 'echo \$\$ > pid; exec \"\$0\"' \"$ZUXL\""
wait_for "Z U X   L A U N C H E R : Zuxwell Launcher Utilility"
keys Space
wait_for "[CR] = submenu"
pid=$(cat "$work/pid")

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
runtime_ns() { [ -r "/proc/$pid/schedstat" ] && awk '{ print $1 }' "/proc/$pid/schedstat" || echo 0; }

failed=0
# Measures the screen now shown; its name goes into the report line.
measure() {
    local name=$1 t0 n0 t1 n1
    sleep 0.3  # the frame of the last key has gone out
    t0=$(ticks) n0=$(runtime_ns)
    sleep "$seconds"
    t1=$(ticks) n1=$(runtime_ns)
    local tick_hz share
    tick_hz=$(getconf CLK_TCK)
    if [ "$n0" != 0 ]; then
        share=$(awk -v d=$((n1 - n0)) -v s="$seconds" 'BEGIN { printf "%.3f", d / (s * 1e7) }')
    else
        share=$(awk -v d=$((t1 - t0)) -v s="$seconds" -v hz="$tick_hz" \
            'BEGIN { printf "%.3f", d * 100 / (s * hz) }')
    fi
    printf '  %-22s %7s%% of a core (%d clock ticks in %s s)\n' "$name" "$share" $((t1 - t0)) "$seconds"
    if awk -v s="$share" -v l="$limit_percent" 'BEGIN { exit !(s >= l) }'; then
        echo "  ^ over the limit of $limit_percent%" >&2
        failed=1
    fi
}

echo "idle CPU of zuxl, $seconds s per screen (limit: under $limit_percent%)"
measure "main screen"

keys Enter
wait_for "[CR] = GG Code Menu"
measure "game submenu"

keys Enter
wait_for "Game Genie"
measure "code menu"
keys Escape
wait_for "Game Genie" gone
keys Escape
wait_for "[CR] = GG Code Menu" gone

keys Escape
wait_for "Are you sure [Y/N]?"
measure "exit question"
keys n
wait_for "Are you sure [Y/N]?" gone

keys F1
wait_for "Press any key to continue."
measure "help screen"
keys Space
wait_for "Press any key to continue." gone

keys c
wait_for "Edit which colour?"
measure "colour number box"
keys Escape
wait_for "Edit which colour?" gone

keys b
sleep 0.3
measure "line editor"
keys Escape Escape Escape

# A press on the backdrop, released only after the measurement: the loop waits for the release.
keys -l $'\e[<0;2;2M'
measure "mouse button held"
keys -l $'\e[<0;2;2m'

keys Escape
wait_for "Are you sure [Y/N]?"
keys y
wait_for "Thanks for using ZUX Launcher,"
keys Space
wait_for "ended with status 0"
exit $failed
