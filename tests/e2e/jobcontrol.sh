#!/usr/bin/env bash
# zuxl as a Unix terminal program: Ctrl-C opens the exit question as Esc does; Ctrl-Z in an
# interactive shell gives the shell back with the terminal restored, and fg brings the whole
# screen back (a resize while stopped included); TERM=dumb is refused with nothing drawn and
# no file made; a terminal larger than the screen shows black around it.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

for i in $(seq -w 1 12); do : >"$work/GAME$i.GB"; done

# An interactive shell of its own, without the user's start-up files, so that job control runs
# as for a user; the prompt is plain to find.
tm -f /dev/null new-session -d -s "$pane" -x 80 -y 24 -c "$work" \
    "env PS1='shell> ' bash --norc --noprofile -i"
wait_for "shell>"
keys -l "\"$ZUXL\""
keys Enter
past_title
wait_selected GAME01

case="Ctrl-C"
keys C-c
wait_for "Are you sure [Y/N]?"
keys n
wait_for "Are you sure [Y/N]?" gone
wait_selected GAME01

case="Ctrl-Z"
keys Down
wait_selected GAME02
keys C-z
wait_for "Stopped"
wait_for "Zuxwell Carts (*.GB)" gone
# The terminal is the shell's again: what is typed echoes, a line ends in a new prompt.
keys -l "echo typed-after-stop"
keys Enter
wait_for "typed-after-stop"
[ "$(screen | grep -c '^shell>')" -ge 2 ] || fail "no shell prompt after the stop"

case="fg"
tm resize-window -t "$pane" -x 90 -y 30
keys -l "fg"
keys Enter
wait_for "Zuxwell Carts (*.GB)"
wait_selected GAME02
wait_for "GAME12"
screen | grep -qF "typed-after-stop" && fail "the screen was not painted whole after fg"

case="a larger terminal"
# Right of the screen and below it: blanks on black (SGR 40), not the terminal's own ground.
row() { tm capture-pane -p -e -N -t "$pane" -S "$1" -E "$1"; }
[[ $(row 2) == *$'\e[40m          ' ]] || fail "row 3 does not end on black: $(row 2 | cat -v)"
[ "$(row 27)" = $'\e[40m'"$(printf '%90s' '')" ] || fail "row 28 is not black: $(row 27 | cat -v)"

case="leave"
keys Escape
wait_for "Are you sure [Y/N]?"
keys y
wait_for "Thanks for using ZUX Launcher,"
keys Space
wait_for "Zuxwell Carts (*.GB)" gone
keys -l 'echo "status $?"'
keys Enter
wait_for "status 0"
[ -s "$work/zuxl.cfg" ] || fail "zuxl.cfg was not written at the end"

case="TERM=dumb"
rm -f "$work/zuxl.cfg"
keys -l "TERM=dumb \"$ZUXL\"; echo \"status \$?\""
keys Enter
wait_for "status 1"
wait_for "zuxl: this terminal (TERM=dumb) cannot show a full-screen program"
[ -e "$work/zuxl.cfg" ] && fail "zuxl.cfg was made for a terminal that was refused"
screen -e | grep -q $'\e\\[4[0-7]m' && fail "something was drawn in colour"
echo "jobcontrol: ok"
