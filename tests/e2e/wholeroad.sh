#!/usr/bin/env bash
# The whole road in a real terminal: zuxl starts with two arguments of its own in an 80 x 24
# tmux session, Enter opens the selected game's submenu, a description is typed and kept,
# S saves the game's options, Enter opens the Game Genie menu, a code is typed and switched on,
# and Enter runs a stand-in emulator, which records its arguments, its standard input and the
# option files it finds. Back on the main screen the user's option file is as it was; at exit
# the launcher file holds the description and the code.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

# Compares a file's bytes with the expected text (printf format).
expect_file() {
    local file=$1 format=$2
    [ -e "$work/$file" ] || fail "$file is missing"
    # shellcheck disable=SC2059
    cmp -s "$work/$file" <(printf -- "$format") || fail "$file holds $(od -c "$work/$file" | head -5)"
}

cat >"$work/zux-dos.exe" <<'SH'
#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done > args.txt
cat > stdin.txt
[ -f zux-dos.cfg ] && cp zux-dos.cfg seen.cfg
[ -f zux-dos.gfc ] && cp zux-dos.gfc seen.gfc
echo "emulator ran" >&2
exit 0
SH
chmod 755 "$work/zux-dos.exe"
printf -- '-vp 500\r\n' >"$work/zux-dos.cfg"
head -c 32768 /dev/zero >"$work/GAME1.GB"
head -c 32768 /dev/zero >"$work/GAME2.GB"

session "$work" "\"$ZUXL\" A B"
past_title

# The game submenu of the first game, with its name as the placeholder description.
keys Enter
wait_for "[CR] = GG Code Menu"
wait_for "│ GAME1.GB"
keys e
keys -l "My own game"
keys Enter Enter Enter Enter
wait_for "Save description"
keys y
wait_for "│ My own game"

keys s
wait_for "Save game config"
keys y
wait_for "GAME1.DAT    saved hit a key."
keys Space
wait_for "saved hit a key." gone
expect_file GAME1.dat '-vp 500\r\n'

# The code menu: a code in slot 2, switched on.
keys Enter
wait_for "Game Genie"
add_code 2 "abc-def" "Lives"
wait_for "[2] ( ) ABC-DEF     Lives"
keys 2
wait_for "[2] (√) ABC-DEF     Lives"

# The run: both boxes close and the main screen is back.
keys Enter
wait_file "$work/stdin.txt" "the emulator did not run, or read nothing on its standard input"
wait_for "Game Genie" gone
wait_for "[CR] = GG Code Menu" gone
wait_for "Zuxwell Carts (*.GB)"
wait_for "v0.6.2 06/96"

expect_file args.txt 'A\nB\n./GAME1.GB\n'
expect_file stdin.txt 'y\n'
expect_file seen.gfc '-vp 500\r\n'
expect_file seen.cfg '-vp 500\r\n-cheat ABC-DEF\r\n'
expect_file zux-dos.cfg '-vp 500\r\n'
[ ! -e "$work/zux-dos.gfc" ] || fail "the option file backup is left behind"

leave
grep -qxF $'My own game\r' "$work/zuxl.cfg" || fail "zuxl.cfg lacks the description: $(cat -A "$work/zuxl.cfg")"
grep -qxF $'ABC-DEF Lives\r' "$work/zuxl.cfg" || fail "zuxl.cfg lacks the code: $(cat -A "$work/zuxl.cfg")"
echo "the whole road: ok"
