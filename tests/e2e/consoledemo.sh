#!/usr/bin/env bash
# The console demo in a real terminal (tmux, 80 x 24): colours as SGR codes, keys in DOS codes
# through ncurses and through our own decoder, mouse reports in both encodings, a terminal that
# becomes too small and fits again, no CPU time while idle, the terminal as it was after q, and
# a hang-up that ends the program instead of leaving it spinning.
set -euo pipefail
: "${CONSOLEDEMO:?CONSOLEDEMO names the consoledemo binary}"

export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="consoledemo-$$"
cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
    rm -rf "$work"
}
trap cleanup EXIT

tm() { tmux -L "$sock" "$@"; }
screen() { tm capture-pane -p -t demo; }
keys() { tm send-keys -t demo "$@"; }
fail() {
    echo "FAIL: $*; the pane shows:" >&2
    screen >&2 || true
    exit 1
}

# Polls the pane until it shows the text; 10 s at most.
wait_for() {
    for _ in $(seq 200); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "timed out waiting for \"$1\""
}

wait_for_file() {
    for _ in $(seq 200); do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    fail "timed out waiting for $1"
}

# The SGR codes in effect where the text starts on the given row of capture-pane -e.
codes_before() {
    local line re=$'((\e\\[[0-9;]*m)+)[^\e]*'"$2"
    line=$(tm capture-pane -e -p -t demo | sed -n "${1}p")
    [[ $line =~ $re ]] || fail "no colour codes before \"$2\" on row $1"
    local codes=${BASH_REMATCH[1]//$'\e['/;}
    echo "${codes//m/};"
}

expect_code() {
    [[ $(codes_before "$1" "$2") == *";$3;"* ]] || fail "\"$2\" on row $1 lacks SGR code $3"
}

flags() {
    tm display -p -t demo \
        'alternate #{alternate_on} mouse #{mouse_any_flag}#{mouse_sgr_flag} cursor #{cursor_flag} keypad #{keypad_cursor_flag}'
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# TERM=screen claims 8 colours: the bright ones must be written all the same.
tm -f /dev/null new-session -d -s demo -x 80 -y 24 -c "$work" \
    "stty -g > before; sh -c 'echo \$\$ > pid; exec env TERM=screen \"\$0\"' \"$CONSOLEDEMO\";
     echo \"demo ended with status \$?\"; stty -g > after; sleep 600"

wait_for "ZUX console demo"
wait_for "└─────────────────────────────────────┘"
wait_for "no key yet"
wait_for_file "$work/pid"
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
before=$(cpu_ticks "$pid")
sleep 2
used=$(($(cpu_ticks "$pid") - before))
[ "$used" -le 20 ] || fail "the idle demo used $used clock ticks in 2 s"

# Too small: a notice, all state kept, keys still read; repainted once it fits again.
tm resize-window -t demo -x 70 -y 24
wait_for "Terminal too small"
keys z
sleep 0.2  # read while the notice shows
tm resize-window -t demo -x 80 -y 24
wait_for "ZUX console demo"
wait_for "key 122"
wait_for "click 30,8"

keys q
wait_for "demo ended with status 0"
[ "$(flags)" = "alternate 0 mouse 00 cursor 1 keypad 0" ] || fail "modes after q: $(flags)"
wait_for_file "$work/after"
cmp -s "$work/before" "$work/after" || fail "terminal settings not restored: $(cat "$work/before") vs $(cat "$work/after")"

# A hang-up (the window goes away) ends the program.
rm -f "$work/pid"
tm new-window -d -t demo -n gone -c "$work" "sh -c 'echo \$\$ > pid; exec \"\$0\"' \"$CONSOLEDEMO\""
wait_for_file "$work/pid"
pid=$(cat "$work/pid")
sleep 0.5
tm kill-window -t demo:gone
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the demo still runs 5 s after its terminal went away" >&2
    kill -9 "$pid"
    exit 1
fi
echo "consoledemo: ok"
