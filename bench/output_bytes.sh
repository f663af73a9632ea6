#!/usr/bin/env bash
# What reaches the terminal: zuxl runs in tmux (80 x 24) with 45 games, and tmux's pipe-pane
# hands over every byte the program writes to its terminal. Counted: a selection move by one
# (Down and Up, the mouse pointer shown and hidden), a move by ten, a click on a game, opening
# and closing the game submenu. None of them may repaint the whole screen (an erase of the
# display); a move by one must send fewer than 300 bytes. A resize must repaint it all.
# KEEP_CAPTURES=<folder> keeps each action's bytes there, to read with cat -v.
set -uo pipefail
build=$(cd "${1:-build-bench}" && pwd)
ZUXL=${ZUXL:-$build/zuxl}
move_limit=300
# shellcheck source=../tests/e2e/lib/tmux.bash
source "$(dirname "$0")/../tests/e2e/lib/tmux.bash"

[ -x "$ZUXL" ] || { echo "missing: $ZUXL" >&2; exit 1; }
for i in $(seq -w 1 45); do : >"$work/GAME$i.GB"; done

session "$work" "\"$ZUXL\""
wait_for "Z U X   L A U N C H E R : Zuxwell Launcher Utilility"
keys Space
wait_for "[CR] = submenu"
wait_selected GAME01

capture="$work/out.bin"
failed=0
# Runs the action (a function) with the pane's output piped to a file, waits until the pane is
# quiet, and reports the bytes that came out.
count() {
    local name=$1 action=$2 limit=${3:-} full=${4:-no}
    : >"$capture"
    tm pipe-pane -O -t "$pane" "cat >>'$capture'"
    "$action"
    sleep 0.4
    tm pipe-pane -t "$pane"
    sleep 0.1
    [ -n "${KEEP_CAPTURES:-}" ] && cp "$capture" "$KEEP_CAPTURES/${name// /_}.bin"
    local bytes clears
    bytes=$(wc -c <"$capture")
    clears=$(grep -c $'\e\\[2J' "$capture" || true)
    printf '  %-28s %6d bytes%s\n' "$name" "$bytes" "$([ "$clears" -gt 0 ] && echo ', whole screen repainted')"
    if [ -n "$limit" ] && [ "$bytes" -ge "$limit" ]; then
        echo "  ^ $limit bytes or more" >&2
        failed=1
    fi
    if [ "$full" = no ] && [ "$clears" -gt 0 ]; then
        echo "  ^ repainted the whole screen" >&2
        failed=1
    elif [ "$full" = yes ] && [ "$clears" -eq 0 ]; then
        echo "  ^ did not repaint the whole screen" >&2
        failed=1
    fi
}

down() { keys Down; wait_selected GAME02; }
up() { keys Up; wait_selected GAME01; }
right() { keys Right; wait_selected GAME11; }
left() { keys Left; wait_selected GAME01; }
# The pointer is shown from the first mouse report on: a move, then a click on GAME03.
pointer() { keys -l $'\e[<35;30;22M'; }
click_game() { click 46 7; wait_selected GAME03; }
mouse_down() { keys Down; wait_selected GAME04; }
submenu_open() { keys Enter; wait_for "[CR] = GG Code Menu"; }
submenu_close() { keys Escape; wait_for "[CR] = GG Code Menu" gone; }
resize() { tm resize-window -t "$pane" -x 100 -y 30; wait_for "[CR] = submenu"; }

echo "bytes sent to the terminal (a move by one: under $move_limit)"
count "move down by one" down "$move_limit"
count "move up by one" up "$move_limit"
count "move right by ten" right
count "move left by ten" left
count "mouse pointer appears" pointer
count "click on a game" click_game
count "move down, pointer shown" mouse_down "$move_limit"
count "open the game submenu" submenu_open
count "close the game submenu" submenu_close
count "resize" resize "" yes
exit $failed
