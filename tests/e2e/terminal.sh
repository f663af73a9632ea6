#!/usr/bin/env bash
# zuxl and its terminal (tmux, 80 x 24): what the terminal sends that is no key (its strings,
# Alt with a letter) never acts as Esc; keys typed while "Terminal too small" is shown never
# act on the hidden screen; every signal that ends the program by default leaves the terminal
# as it was (modes off, settings back); SIGPIPE and SIGXFSZ are ignored, so a file-size limit
# makes the save fail like any write error and the old launcher file stays whole.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

root=$work
zuxl=$(readlink -f "$ZUXL")

flags() {
    tm display -p -t "$pane" \
        'alternate #{alternate_on} mouse #{mouse_any_flag}#{mouse_sgr_flag} cursor #{cursor_flag} keypad #{keypad_cursor_flag}'
}

# A fresh folder for the case: $1 cartridges, each with a description line, and the launcher
# file that lists them.
folder() {
    work="$root/${case// /_}"
    mkdir -p "$work"
    printf 'zux-dos.exe\r\n.\\\r\n' >"$work/zuxl.cfg"
    local i
    for i in $(seq "${1:-2}"); do
        printf 'cart' >"$work/GAME$i.GB"
        printf '*GAME%s.GB\r\nThe description line of game number %s, long enough.\r\n' "$i" "$i" >>"$work/zuxl.cfg"
    done
    printf '**\r\n' >>"$work/zuxl.cfg"
}

# Starts zuxl at its main screen in a new server, after the shell commands in $1 (a limit, say);
# the terminal's settings are noted before it starts and after it ends.
start() {
    new_server
    session "$work" "ulimit -c 0; ${1:-true}; stty -g > before; $note_pid \"$zuxl\"; s=\$?; stty -g > after; (exit \$s)"
    past_title
    wait_file "$work/pid"
    pid=$(cat "$work/pid")
}

# The program ended with the status, and the terminal is as it was before it started.
expect_restored() {
    wait_for "ended with status $1"
    [ "$(flags)" = "alternate 0 mouse 00 cursor 1 keypad 0" ] || fail "modes left on: $(flags)"
    wait_file "$work/after"
    cmp -s "$work/before" "$work/after" || fail "terminal settings not restored"
}

# Nothing opened on the main screen: no question, no box, no goodbye, still running.
expect_untouched() {
    sleep 0.3
    local shown
    shown=$(screen)
    for text in "Are you sure" "[CR] = GG Code Menu" "Thanks for using"; do
        [[ $shown == *"$text"* ]] && fail "\"$text\" was opened"
    done
    kill -0 "$pid" 2>/dev/null || fail "zuxl ended"
    return 0
}

case="strings and Alt keys"
folder
start
# Read as Esc and text, each would open the exit question and leave it open or answer it.
keys -l $'\e]11;rgb:ffff/ffff/ffff\e\\' # a colour reply
keys -l $'\eP1$r0m\e\\'                 # a settings reply
keys -l $'\e]2;yes\a'                    # a window title
expect_untouched
keys M-x
expect_untouched
leave
expect_restored 0

case="keys behind the too-small notice"
folder
start
for typed in Enter "x y"; do
    tm resize-window -t "$pane" -x 70 -y 24
    wait_for "Terminal too small"
    # shellcheck disable=SC2086  # one key a word
    keys $typed
    sleep 0.3 # read while the notice shows
    tm resize-window -t "$pane" -x 80 -y 24
    wait_for "Zuxwell Carts (*.GB)"
    expect_untouched
done
leave
expect_restored 0

for sig in USR1 USR2 ALRM XCPU TRAP SYS VTALRM PROF RTMIN; do
    case="SIG$sig"
    folder
    start
    kill -"$sig" "$pid"
    wait_gone "$pid" 2 zuxl
    expect_restored $((128 + $(kill -l "$sig")))
done

case="SIGPIPE and SIGXFSZ are ignored"
folder
start
kill -PIPE "$pid"
kill -XFSZ "$pid"
expect_untouched
leave
expect_restored 0

# The rewritten launcher file (some 4 KB) passes a limit of 2 KB: the save fails as a write
# error does, whatever the program then says, and ends no worse than with an error status.
case="a file-size limit"
folder 60
cp "$work/zuxl.cfg" "$work/zuxl.cfg.before"
start "ulimit -f 2"
keys Escape
wait_for "Are you sure [Y/N]?"
keys y
for _ in $(seq 40); do
    screen | grep -qF "ended with status" && break
    keys Space # past any box that tells of the failure
    sleep 0.25
done
wait_for "ended with status"
status=$(screen | sed -n 's/.*ended with status \([0-9]*\).*/\1/p' | tail -1)
[ "$status" -lt 128 ] || fail "zuxl was ended by a signal (status $status)"
expect_restored "$status"
cmp -s "$work/zuxl.cfg" "$work/zuxl.cfg.before" || fail "the launcher file was damaged"
for temp in "$work"/.zuxl.cfg.*; do
    [ -e "$temp" ] && fail "a temporary file is left behind: $temp"
done

echo "terminal: ok"
