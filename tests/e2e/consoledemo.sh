#!/usr/bin/env bash
# The console demo in a real terminal (tmux, 80 x 24): colours as SGR codes, keys in DOS codes
# through ncurses and through our own decoder, mouse reports in both encodings, a terminal that
# becomes too small (keys typed then are dropped) and fits again, no CPU time while idle, the
# terminal as it was after q, and a hang-up that ends the program instead of leaving it spinning.
set -euo pipefail
: "${CONSOLEDEMO:?CONSOLEDEMO names the consoledemo binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

# The SGR codes in effect where the text starts on the given row of capture-pane -e.
codes_before() {
    local line re=$'((\e\\[[0-9;]*m)+)[^\e]*'"$2"
    line=$(screen -e | sed -n "${1}p")
    [[ $line =~ $re ]] || fail "no colour codes before \"$2\" on row $1"
    local codes=${BASH_REMATCH[1]//$'\e['/;}
    echo "${codes//m/};"
}

expect_code() {
    [[ $(codes_before "$1" "$2") == *";$3;"* ]] || fail "\"$2\" on row $1 lacks SGR code $3"
}

flags() {
    tm display -p -t "$pane" \
        'alternate #{alternate_on} mouse #{mouse_any_flag}#{mouse_sgr_flag} cursor #{cursor_flag} keypad #{keypad_cursor_flag}'
}

# TERM=screen claims 8 colours: the bright ones must be written all the same. The terminal's
# settings are noted before the demo starts and after it ends.
session "$work" "stty -g > before; $note_pid env TERM=screen \"$CONSOLEDEMO\"; s=\$?; stty -g > after; (exit \$s)"

wait_for "ZUX console demo"
wait_for "└─────────────────────────────────────┘"
wait_for "no key yet"
wait_file "$work/pid"
pid=$(cat "$work/pid")
[ "$(flags)" = "alternate 1 mouse 11 cursor 0 keypad 1" ] || fail "modes while running: $(flags)"

expect_code 1 "ZUX console demo" 93  # yellow
expect_code 1 "ZUX console demo" 44  # on blue
expect_code 11 " E " 103             # bright background: yellow
expect_code 11 " 1 " 44

# Keys: decoded by ncurses' terminfo (a, Up, F1) and by our own decoder (the rest).
keys a && wait_for "key 97"
keys Up && wait_for "key 0 72"
keys F1 && wait_for "key 0 59"
keys -l $'\e[1;5B' && wait_for "key 0 80"
keys -l $'\e[24~' && wait_for "key 0 134"
keys BSpace && wait_for "key 8"
keys -l 'é' && wait_for "key 130"
keys Escape && wait_for "key 27"
keys -l $'\e[99~x' && wait_for "key 120"

# A click, press and release in one go, in each report encoding.
keys -l $'\e[<0;12;5M\e[<0;12;5m' && wait_for "click 12,5"
sleep 0.1  # two clicks a person makes, not two inside one poll of the driver
keys -l $'\e[M >(\e[M#>(' && wait_for "click 30,8"

# Waiting costs nothing.
expect_idle "$pid" "the idle demo"

# Too small: a notice, all state kept, keys read and dropped (they would act on a screen nobody
# sees); repainted once it fits again.
tm resize-window -t "$pane" -x 70 -y 24
wait_for "Terminal too small"
keys z
sleep 0.2  # read while the notice shows
tm resize-window -t "$pane" -x 80 -y 24
wait_for "ZUX console demo"
wait_for "key 120"
wait_for "click 30,8"
screen | grep -qF "key 122" && fail "a key typed behind the notice was delivered"

keys q
wait_for "ended with status 0"
[ "$(flags)" = "alternate 0 mouse 00 cursor 1 keypad 0" ] || fail "modes after q: $(flags)"
wait_file "$work/after"
cmp -s "$work/before" "$work/after" || fail "terminal settings not restored: $(cat "$work/before") vs $(cat "$work/after")"

# A hang-up (the window goes away) ends the program.
rm -f "$work/pid"
tm new-window -d -t "$pane" -n gone -c "$work" "$note_pid \"$CONSOLEDEMO\""
wait_file "$work/pid"
pid=$(cat "$work/pid")
sleep 0.5
tm kill-window -t "$pane:gone"
wait_gone "$pid" 5 "the demo whose terminal went away"
echo "consoledemo: ok"
