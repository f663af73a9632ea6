#!/usr/bin/env bash
# The main screen in a real terminal: zuxl starts in an 80 x 24 tmux session with 45 games,
# the cursor keys page through them, a click selects a game, a value is edited, the help
# screen opens by key and the colour screen by a click, the idle screen costs no CPU time,
# and Esc with N stays while Esc with Y leaves the program with status 0 and the launcher file
# written.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

# The text cursor shows while a field is edited.
cursor_shown() { [ "$(tm display -p -t "$pane" '#{cursor_flag}')" = 1 ]; }

for i in $(seq -w 1 45); do : >"$work/GAME$i.GB"; done
# A description file is taken into the game's record at start-up; only the shutdown writes it
# into the launcher file.
printf 'A fine game\r\n' >"$work/GAME45.diz"

session "$work" "$note_pid \"$ZUXL\""
past_title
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

# Edit Vol: two Backspaces, then 7. The main screen drops keys typed ahead of a command, so
# they go once the field is open.
keys l
poll "the Vol field to open" cursor_shown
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
wait_file "$work/pid"
expect_idle "$(cat "$work/pid")" "the idle main screen"

keys Escape
wait_for "Are you sure [Y/N]?"
keys n
wait_for "Are you sure [Y/N]?" gone
wait_for "[CR] = submenu"
leave
grep -qF "*GAME45.GB" "$work/zuxl.cfg" && grep -qF "A fine game" "$work/zuxl.cfg" ||
    fail "zuxl.cfg lacks the description: $(head -c 300 "$work/zuxl.cfg")"
echo "main screen: ok"
