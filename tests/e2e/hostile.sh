#!/usr/bin/env bash
# shellcheck disable=SC2016  # the names with "$(" are meant literally
# Hostile names in a real terminal: cartridges named with "&", quotes, backquotes, "$(…)", "~"
# and bytes that are not UTF-8 are listed (those bytes shown as "?"), and reach a stand-in
# emulator as one literal argument each; a name with a line feed or a character DOS forbids in
# a name (";", a blank) is not listed. An emulator name with
# shell syntax is only looked up as a program: not found, it gets the "not found" box, and
# nothing of it is ever run.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

# One step down the list, seen on the screen before the next.
down_to() {
    keys Down
    wait_selected "$1"
}

start() {
    session "$work" "\"$ZUXL\""
    past_title
}

# Runs the selected game: submenu, code menu, run; waits for the emulator's record.
run_selected() {
    rm -f "$work/args.bin"
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys Enter
    wait_for "Game Genie"
    keys Enter
}

wait_args() { wait_file "$work/args.bin" "the emulator did not run"; }

for name in 'A&B.GB' "A'B.GB" '`ID`.GB' '$(ID).GB' '{X}~1.GB' $'\x82\xff.GB' $'NL\nX.GB' 'X;ID.GB' 'S P.GB'; do
    head -c 32768 /dev/zero >"$work/$name"
done
cat >"$work/zux-dos.exe" <<'EOF'
#!/bin/sh
printf '%s\000' "$@" > args.bin
EOF
chmod 755 "$work/zux-dos.exe"
printf 'zux-dos.exe\r\n.\\\r\n**\r\n' >"$work/zuxl.cfg"

start
# Name order by bytes; each slot shows the name up to its dot, 0x82 0xFF (no UTF-8
# character) as "??".
slots=$(screen | sed -n '5,10p' | while IFS= read -r line; do printf '%s\n' "${line:38:8}"; done)
expected=$(printf '%s\n' '$(ID)   ' 'A&B     ' "A'B     " '`ID`    ' '{X}~1   ' '??      ')
[ "$slots" = "$expected" ] || fail "the list shows $(printf '%s' "$slots" | od -c | head)"
screen | grep -qF "NL" && fail "a name with a line feed is listed"
screen | grep -qE "X;ID|S P" && fail "a name with a character DOS forbids is listed"

wait_selected '$(ID)'
down_to 'A&B'
down_to "A'B"
down_to '`ID`'
run_selected
wait_args
cmp -s "$work/args.bin" <(printf './`ID`.GB\000') || fail "\`ID\`.GB reached the emulator as $(od -c "$work/args.bin")"
wait_for "Zuxwell Carts (*.GB)"
down_to '{X}~1'
down_to '??'
run_selected
wait_args
cmp -s "$work/args.bin" <(printf './\202\377.GB\000') || fail "the CP437 name reached the emulator as $(od -c "$work/args.bin")"
[ ! -e "$work/ID" ] || fail "something ran the name through a shell"
wait_for "Zuxwell Carts (*.GB)"
leave
grep -q $'^NL' "$work/zuxl.cfg" && fail "the launcher file got a line of the line-feed name"

# An emulator name full of shell syntax.
printf 'zux;id>x.exe\r\n.\\\r\n**\r\n' >"$work/zuxl.cfg"
start
run_selected
wait_for "zux;id>x.exe not found"
keys Space
wait_for "Zuxwell Carts (*.GB)"
leave
if [ -e "$work/x" ] || [ -e "$work/x.exe" ]; then fail "the emulator name was run through a shell"; fi
[ ! -e "$work/args.bin" ] || fail "an emulator ran"
echo "hostile names: ok"
