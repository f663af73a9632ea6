#!/usr/bin/env bash
# The title and goodbye screens in a real terminal: zuxl starts in a fresh folder inside an
# 80 x 24 tmux session, a key leaves the title, Esc and Y leave the program through the
# goodbye box, and a last key ends it with status 0.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

session "$work" "\"$ZUXL\""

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
screen | grep -qF "ended with status" && fail "the goodbye box did not wait for a key"

keys Space
wait_for "ended with status 0"
wait_for "Thanks for using ZUX Launcher," gone
echo "title and goodbye screens: ok"
