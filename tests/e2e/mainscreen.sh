#!/usr/bin/env bash
# The main screen in a real terminal: zuxl starts in an 80 x 24 tmux session with 45 games,
# the cursor keys page through them, a click selects a game, a value is edited, the help
# screen opens by key and the colour screen by a click, the idle screen costs no CPU time,
# and Esc with N stays while Esc with Y leaves the program with status 0 and the launcher file
# written.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"

export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock="zuxl-main-$$"
cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
    rm -rf "$work"
}
trap cleanup EXIT

tm() { tmux -L "$sock" "$@"; }
screen() { tm capture-pane -p -t zuxl; }
keys() { tm send-keys -t zuxl "$@"; }
fail() {
    echo "FAIL: $*; the pane shows:" >&2
    screen >&2 || true
    exit 1
}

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
    fail "timed out waiting for \"$text\" to be $want"
}

# Polls until the game's list slot is drawn red on black, the selection bar; 10 s at most.
wait_selected() {
    local re=$'((\e\\[[0-9;]*m)+)'"$1"
    for _ in $(seq 200); do
        local line codes
        line=$(tm capture-pane -e -p -t zuxl | grep -F -- "$1" || true)
        if [[ $line =~ $re ]]; then
            codes=${BASH_REMATCH[1]//$'\e['/;}
            codes="${codes//m/};"
            [[ $codes == *";31;"* && $codes == *";40;"* ]] && return 0
        fi
        sleep 0.05
    done
    fail "$1 is not shown as the selection"
}

# A left click as a person makes it: press and release in SGR reports, then a pause so the
# next click falls into another poll of the driver.
click() {
    keys -l $'\e[<0;'"$1;$2"$'M\e[<0;'"$1;$2"'m'
    sleep 0.1
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for i in $(seq -w 1 45); do : >"$work/GAME$i.GB"; done
# A description file is taken into the game's record at start-up; only the shutdown writes it
# into the launcher file.
printf 'A fine game\r\n' >"$work/GAME45.diz"

tm -f /dev/null new-session -d -s zuxl -x 80 -y 24 -c "$work" \
    "sh -c 'echo \$\$ > pid; exec \"\$0\"' \"$ZUXL\"; echo \"zuxl ended with status \$?\"; sleep 600"

wait_for "Z U X   L A U N C H E R : Zuxwell Launcher Utilility"
keys Space
wait_for "Zuxwell Carts (*.GB)"
wait_for "GAME40"
wait_selected GAME01
wait_for "Vo[l]   10 "

# Right four times: the fourth scrolls the page by one list column; Left stays on that page.
for expected in GAME11 GAME21 GAME31; do
    keys Right
    wait_selected "$expected"
done
screen | grep -qF "GAME41" && fail "the page scrolled before the selection left it"
keys Right
wait_selected GAME41
wait_for "GAME45"
wait_for "GAME01" gone
keys Left
wait_selected GAME31
screen | grep -qF "GAME01" && fail "Left scrolled the page back although the selection is on it"

# A click on a game selects it; GAME45 is in the last page column, fifth row. The click is on
# the bar's last cell, so that the pointer stays off the name.
click 73 9
wait_selected GAME45

# Edit Vol: two Backspaces, then 7.
keys l
keys BSpace BSpace 7 Enter
wait_for "Vo[l]   7  "

# Help by key; a key closes it and the main screen is back as it was.
keys F1
wait_for "Press any key to continue."
wait_for "Bright - reg., sprite and window brightness.    (-100 - 100)"
keys Space
wait_for "Press any key to continue." gone
wait_for "Vo[l]   7  "
wait_selected GAME45

# The colour screen by a click on [F2]; a new click closes it.
click 54 17
wait_for "Colour Screen"
wait_for "dkmagenta yellow    orange    pink      white"
sleep 0.3
screen | grep -qF "Colour Screen" || fail "the click that opened the colour screen closed it"
click 10 10
wait_for "Colour Screen" gone
wait_for "[F2] = colour screen"

# Waiting on the main screen costs nothing.
pid=$(cat "$work/pid")
before=$(cpu_ticks "$pid")
sleep 2
used=$(($(cpu_ticks "$pid") - before))
[ "$used" -le 20 ] || fail "the idle main screen used $used clock ticks in 2 s"

keys Escape
wait_for "Are you sure [Y/N]?"
keys n
wait_for "Are you sure [Y/N]?" gone
wait_for "[CR] = submenu"
keys Escape
wait_for "Are you sure [Y/N]?"
keys y
wait_for "Thanks for using ZUX Launcher,"
keys Space
wait_for "zuxl ended with status 0"
grep -qF "*GAME45.GB" "$work/zuxl.cfg" && grep -qF "A fine game" "$work/zuxl.cfg" ||
    fail "zuxl.cfg lacks the description: $(head -c 300 "$work/zuxl.cfg")"
echo "main screen: ok"
