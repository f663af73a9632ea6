#!/usr/bin/env bash
# The title and goodbye screens in a real terminal: zuxl starts in a fresh folder inside an
# 80 x 24 tmux session, a key leaves the title, Esc and Y leave the program through the
# goodbye box, and a last key ends it with status 0.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"

export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="zuxl-title-$$"
cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
    rm -rf "$work"
}
trap cleanup EXIT

screen() { tmux -L "$sock" capture-pane -p -t zuxl; }

# Polls the pane until it shows the text (or stops showing it, with "gone"); 10 s at most.
wait_for() {
    local text=$1 want=${2:-shown}
    for _ in $(seq 200); do
        if screen | grep -qF -- "$text"; then
            [ "$want" = shown ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        sleep 0.05
    done
    echo "FAIL: timed out waiting for \"$text\" to be $want; the pane shows:" >&2
    screen >&2
    exit 1
}

keys() { tmux -L "$sock" send-keys -t zuxl "$@"; }

tmux -L "$sock" -f /dev/null new-session -d -s zuxl -x 80 -y 24 -c "$work" \
    "\"$ZUXL\"; echo \"zuxl ended with status \$?\"; sleep 600"

wait_for "Z U X   L A U N C H E R : Zuxwell Launcher Utilility"
wait_for "╥   ╓──┐╥  ┬╓──┐╓──┐╥  ┬╥──┐╓──┐"
wait_for "╨──┘╨  ┴╙──┘╨  ┴╙──┘╨  ┴╨──┘╨ ┴"
wait_for "Zuxwell Launcher Utility  "
wait_for "v0.6.2 06/96"

keys Space
wait_for "╥   ╓──┐╥  ┬╓──┐╓──┐╥  ┬╥──┐╓──┐" gone
wait_for "Zuxwell Carts (*.GB)"

keys Escape
wait_for "Are you sure [Y/N]?"
keys y
wait_for "Thanks for using ZUX Launcher,"
wait_for "README.md and man zuxl."
if screen | grep -qF "zuxl ended"; then
    echo "FAIL: the goodbye box did not wait for a key" >&2
    exit 1
fi

keys Space
wait_for "zuxl ended with status 0"
wait_for "Thanks for using ZUX Launcher," gone
echo "title and goodbye screens: ok"
