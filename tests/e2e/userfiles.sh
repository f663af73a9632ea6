#!/usr/bin/env bash
# The user's files in a real terminal. A second zuxl started in a folder where one runs says so
# and ends with status 1, every file as it was. A zuxl.cfg edited by hand during a session stays
# as edited: a session that changed nothing leaves without a word, and one that did puts its
# description in a new file beside it, which a box names.
# Saving a game's options through a link another user planted fails with a box that names the
# link, and the file behind it keeps its bytes. Run as a user who may write zuxl.cfg but not its
# folder, the file is written in place; who may write neither is told at start, and the session
# goes on. Where no zuxl.lck can be made, zuxcodes still writes nothing while zuxl runs, and a
# session's text that no file beside zuxl.cfg can take goes to the state folder, which a box
# names.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

# Every file under the folder with its bytes' checksum, links as links.
snapshot() { (cd "$1" && find . -printf '%p %l\n' -type f -exec md5sum {} + | LC_ALL=C sort); }

# Esc, yes, then the box the exit shows (given as its first words), the goodbye and status 0.
leave_through_box() {
    keys Escape
    wait_for "Are you sure [Y/N]?"
    keys y
    wait_for "$1"
    keys Space
    wait_for "Thanks for using ZUX Launcher,"
    keys Space
    wait_for "ended with status 0"
}

# Types a description for the selected game in its submenu and goes back to the main screen.
describe() {
    keys Enter
    wait_for "[CR] = GG Code Menu"
    keys e
    keys -l "$1"
    keys Enter Enter Enter Enter
    wait_for "Save description"
    keys y
    wait_for "│ $1"
    keys Escape
    wait_for "[CR] = GG Code Menu" gone
}

head -c 32768 /dev/zero >"$work/GAME1.GB"
head -c 32768 /dev/zero >"$work/GAME2.GB"
# C: alone is the launcher's folder, as DOSBox has it.
printf 'zux-dos.exe\r\nC:\r\n*GAME2.GB\r\nSecond game\r\n**\r\n' >"$work/zuxl.cfg"

# ---- a second launcher in the same folder ----
case="second launcher"
session "$work" "\"$ZUXL\""
past_title
wait_for "GAME2"
before=$(snapshot "$work")
tm new-session -d -s second -x 80 -y 24 -c "$work" "\"$ZUXL\" >second.out; echo \$? >second.status"
wait_file "$work/second.status" "the second launcher did not end"
[ "$(cat "$work/second.status")" = 1 ] || fail "the second launcher ended with $(cat "$work/second.status")"
grep -qxF "ZUX Launcher is already running in this folder." "$work/second.out" ||
    fail "the second launcher said: $(cat "$work/second.out")"
rm "$work/second.out" "$work/second.status"
[ "$(snapshot "$work")" = "$before" ] || fail "the folder changed: $(diff <(echo "$before") <(snapshot "$work"))"

# ---- zuxl.cfg edited by hand during a session that changed nothing: no box, no copy ----
case="untouched session"
original=$(cat "$work/zuxl.cfg")
edited=$'zux-dos.exe\r\nC:\r\n*GAME2.GB\r\nEdited by hand\r\n**\r\n'
printf '%s' "$edited" >"$work/zuxl.cfg"
leave
cmp -s "$work/zuxl.cfg" <(printf '%s' "$edited") || fail "zuxl.cfg holds $(cat -A "$work/zuxl.cfg")"
[ ! -e "$work/zuxl-1.cfg" ] || fail "a session that changed nothing wrote zuxl-1.cfg"
printf '%s' "$original" >"$work/zuxl.cfg"
session "$work" "\"$ZUXL\""
past_title
wait_for "GAME2"

# ---- zuxl.cfg edited by hand during the session ----
case="edited meanwhile"
describe "Typed in the session"
edited=$'zux-dos.exe\r\nC:\r\n*GAME1.GB\r\nEdited by hand\r\n**\r\n'
printf '%s' "$edited" >"$work/zuxl.cfg"
leave_through_box "ZUXL.CFG changed while the launcher ran and is left as it is."
cmp -s "$work/zuxl.cfg" <(printf '%s' "$edited") || fail "zuxl.cfg holds $(cat -A "$work/zuxl.cfg")"
expected=$'zux-dos.exe\r\nC:\r\n*GAME1.GB\r\nTyped in the session\r\n*GAME2.GB\r\nSecond game\r\n**\r\n'
cmp -s "$work/zuxl-1.cfg" <(printf '%s' "$expected") ||
    fail "the session's version is not in zuxl-1.cfg: $(cat -A "$work/zuxl-1.cfg" 2>&1)"
[ ! -e "$work/zuxl.lck" ] || fail "the folder's lock is left behind"

if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "SKIP: the other cases need root and setpriv (another user's link, running as nobody)"
    echo "user files: ok"
    exit 0
fi

# ---- a link another user planted in a shared folder ----
case="planted link"
mkdir "$work/precious"
printf 'the notes of the user\n' >"$work/precious/notes.txt"
ln -s precious/notes.txt "$work/GAME2.dat"
chown -h nobody "$work/GAME2.dat"
session "$work" "\"$ZUXL\""
past_title
keys Down
wait_selected GAME2
keys Enter
wait_for "[CR] = GG Code Menu"
keys s
wait_for "Save game config"
keys y
wait_for "Error writing to C:GAME2.dat file!"
wait_for "GAME2.dat is a link owned by another user"
keys Space
wait_for "Error writing to" gone
keys Escape
wait_for "[CR] = GG Code Menu" gone
leave
cmp -s "$work/precious/notes.txt" <(printf 'the notes of the user\n') ||
    fail "the file behind the link holds $(cat -A "$work/precious/notes.txt")"
[ -L "$work/GAME2.dat" ] || fail "the link is gone"

# ---- a folder the user may not write ----
case="file ours, folder not"
new_server
shared=$work/shared
mkdir "$shared"
chmod 755 "$work" "$shared"
head -c 32768 /dev/zero >"$shared/GAME1.GB"
printf 'zux-dos.exe\r\n.\\\r\n**\r\n' >"$shared/zuxl.cfg"
chown nobody "$shared/zuxl.cfg"
inode=$(stat -c %i "$shared/zuxl.cfg")
session "$shared" "setpriv --reuid=nobody --regid=nogroup --clear-groups \"$ZUXL\""
past_title
describe "Written in place"
leave
cmp -s "$shared/zuxl.cfg" <(printf 'zux-dos.exe\r\n.\\\r\n*GAME1.GB\r\nWritten in place\r\n**\r\n') ||
    fail "zuxl.cfg holds $(cat -A "$shared/zuxl.cfg")"
[ "$(stat -c %i:%U "$shared/zuxl.cfg")" = "$inode:nobody" ] || fail "zuxl.cfg was replaced"

case="neither ours"
chown root "$shared/zuxl.cfg"
before=$(snapshot "$shared")
session "$shared" "setpriv --reuid=nobody --regid=nogroup --clear-groups \"$ZUXL\""
wait_for "Z U X   L A U N C H E R : Zuxwell Launcher Utilility"
keys Space
wait_for "ZUXL.CFG cannot be written: Permission denied."
wait_for "What is typed in this session goes to another file."
keys Space
wait_for "What is typed in this session goes to another file." gone
wait_selected GAME1
leave
[ "$(snapshot "$shared")" = "$before" ] || fail "the folder changed: $(diff <(echo "$before") <(snapshot "$shared"))"

# ---- no zuxl.lck, and no room beside zuxl.cfg for the session's text ----
# The lock is zuxl.cfg's own, so zuxcodes (as the same user or as another) writes nothing while
# zuxl runs; zuxl.cfg changed meanwhile, and the session's version goes to the state folder.
case="no room beside"
: "${ZUXCODES:?ZUXCODES names the zuxcodes binary}"
start=$'zux-dos.exe\r\n.\\\r\n**\r\n'
printf '%s' "$start" >"$shared/zuxl.cfg"
chown nobody "$shared/zuxl.cfg"
mkdir "$work/state"
chown nobody "$work/state"
printf 'cheats = 1\ncheat0_code = "0A1-B9F"\n' >"$work/t.cht"
session "$shared" "setpriv --reuid=nobody --regid=nogroup --clear-groups env XDG_STATE_HOME=$work/state \"$ZUXL\""
past_title
describe "Typed with nowhere to go"
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
for who in nobody root; do
    if [ "$who" = nobody ]; then run=("${as_nobody[@]}" "$ZUXCODES"); else run=("$ZUXCODES"); fi
    status=0
    (cd "$shared" && "${run[@]}" import "$work/t.cht" GAME1.GB >"$work/import.out" 2>&1) || status=$?
    [ "$status" = 1 ] && grep -qF "ZUX Launcher is running in this folder" "$work/import.out" ||
        fail "zuxcodes as $who, status $status, said: $(cat "$work/import.out")"
    cmp -s "$shared/zuxl.cfg" <(printf '%s' "$start") || fail "zuxcodes as $who wrote zuxl.cfg"
done
[ ! -e "$shared/zuxl.lck" ] || fail "zuxcodes left a zuxl.lck"
edited=$'zux-dos.exe\r\n.\\\r\n*GAME1.GB\r\nedited meanwhile\r\n**\r\n'
printf '%s' "$edited" >"$shared/zuxl.cfg"
keys Escape
wait_for "Are you sure [Y/N]?"
keys y
wait_for "ZUXL.CFG changed while the launcher ran and is left as it is."
wait_for "$work/state/zux-launcher/"
keys Space
wait_for "Thanks for using ZUX Launcher,"
keys Space
wait_for "ended with status 0"
cmp -s "$shared/zuxl.cfg" <(printf '%s' "$edited") || fail "zuxl.cfg holds $(cat -A "$shared/zuxl.cfg")"
cmp -s "$work/state/zux-launcher/zuxl-1.cfg" \
    <(printf 'zux-dos.exe\r\n.\\\r\n*GAME1.GB\r\nTyped with nowhere to go\r\n**\r\n') ||
    fail "the state folder holds $(ls -l "$work/state/zux-launcher"; cat -A "$work/state/zux-launcher/zuxl-1.cfg")"
[ "$(ls "$shared" | tr '\n' ' ')" = "GAME1.GB zuxl.cfg " ] || fail "the folder holds $(ls "$shared")"
echo "user files: ok"
