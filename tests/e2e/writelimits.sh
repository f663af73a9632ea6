#!/usr/bin/env bash
# Every program that writes a user's file, under a file-size limit (ulimit -f) that its write
# passes: each says so and ends with status 1, never killed by the limit's signal, and leaves
# zuxl.cfg byte for byte as it was under both of its hard links, with no temporary file behind
# and no lock held. As root, a replaced zuxl.cfg of another owner keeps its owner, group and mode.
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
: "${ZUXCODES:?ZUXCODES names the zuxcodes binary}"
: "${ZUXALIAS:?ZUXALIAS names the zuxalias binary}"
: "${ZUXINV:?ZUXINV names the zuxinv binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"

# Every file under the folder with its bytes' checksum, links as links.
snapshot() { (cd "$1" && find . -printf '%p %l\n' -type f -exec md5sum {} + | LC_ALL=C sort); }
same_folder() {
    local now
    now=$(snapshot "$work")
    [ "$now" = "$before" ] || fail "the folder changed: $(diff <(echo "$before") <(echo "$now"))"
}
# Runs a tool in the folder with files limited to the given KiB (as bash counts ulimit -f); its
# status goes to $status, what it said on either stream (through a pipe, which the limit does
# not bind) to $said.
limited() {
    local kib=$1
    shift
    status=0
    said=$(cd "$work" && bash -c 'ulimit -f "$0"; exec "$@"' "$kib" "$@" 2>&1) || status=$?
}
expect_refused() {
    [ "$status" = 1 ] || fail "ended with status $status: $said"
    grep -qF "$1" <<<"$said" || fail "said: $said"
}

work=$scratch/carts
mkdir "$work"
# Nearly 4 KiB of sections, each of a cartridge there, so that what any writer adds takes the
# file past the limit.
head -c 32768 /dev/zero >"$work/GAME.GB"
{
    printf 'zux-dos.exe\r\nC:\r\n*GAME.GB\r\nA game\r\n'
    for i in $(seq -w 10 93); do
        head -c 336 /dev/zero >"$work/OTHER$i.GB"
        printf '*OTHER%s.GB\r\nDescription of the game %s here\r\n' "$i" "$i"
    done
    printf '**\r\n'
} >"$work/zuxl.cfg"
ln "$work/zuxl.cfg" "$scratch/second-name.cfg"
cp "$work/zuxl.cfg" "$scratch/original.cfg"
[ "$(stat -c %s "$work/zuxl.cfg")" -lt 4096 ] || fail "the fixture is past the limit already"
{
    echo "cheats = 10"
    for i in 0 1 2 3 4 5 6 7 8 9; do
        printf 'cheat%s_desc = "Code number %s with a description of some length"\n' "$i" "$i"
        printf 'cheat%s_code = "01%s2C0C0"\ncheat%s_enable = false\n' "$i" "$i" "$i"
    done
} >"$scratch/codes.cht"

both_names_intact() {
    cmp -s "$work/zuxl.cfg" "$scratch/original.cfg" ||
        fail "zuxl.cfg ends in $(tail -c 200 "$work/zuxl.cfg" | cat -A)"
    cmp -s "$scratch/second-name.cfg" "$scratch/original.cfg" || fail "zuxl.cfg's other name differs"
    [ "$(stat -c %h "$work/zuxl.cfg")" = 2 ] || fail "zuxl.cfg lost its second hard link"
}

# ---- zuxcodes import ----
case="zuxcodes import"
before=$(snapshot "$work")
limited 4 "$ZUXCODES" import "$scratch/codes.cht" GAME.GB
expect_refused "zuxl.cfg cannot be written (File too large); it is left as it was"
both_names_intact
same_folder

# ---- zuxcodes export: the user's file is standard output ----
case="zuxcodes export"
status=0
said=$(cd "$work" && bash -c 'ulimit -f 0; exec "$@" 2>&1 >export.cht' sh \
    "$ZUXCODES" export --cht GAME.GB) || status=$?
rm "$work/export.cht"
expect_refused "the codes could not be written to standard output"

# ---- zuxalias: a description file for a long-named cartridge ----
case="zuxalias"
head -c 32768 /dev/zero >"$work/A long name (World).gb"
# A description file is a line of 60 bytes or so: no byte may be written at all.
before=$(snapshot "$work")
limited 0 "$ZUXALIAS"
expect_refused "cannot be written: File too large"
both_names_intact
# The DOS name is made; the description file that would carry the long name is not, not even
# empty, and no temporary file is left.
made=$(find "$work" -type l)
[ -n "$made" ] || fail "no DOS name was made: $(ls "$work")"
rm $made
same_folder
rm "$work/A long name (World).gb"

# ---- zuxinv: the report keeps the lines written up to the limit ----
case="zuxinv"
before=$(snapshot "$work")
limited 4 "$ZUXINV" REPORT.TXT
expect_refused "Error writing to REPORT.TXT file!"
[ "$(stat -c %s "$work/REPORT.TXT")" = 4096 ] || fail "the report holds $(stat -c %s "$work/REPORT.TXT") bytes"
rm "$work/REPORT.TXT"
both_names_intact
same_folder

# ---- zuxl: the save at exit ----
case="zuxl exit"
before=$(snapshot "$work")
session "$work" "bash -c 'ulimit -f 4; exec \"\$0\"' \"$ZUXL\""
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys e
line=$(printf 'x%.0s' $(seq 57))
for _ in 1 2 3 4; do
    keys -l "$line"
    keys Enter
done
wait_for "Save description"
keys y
keys Escape
wait_for "[CR] = GG Code Menu" gone
keys Escape
wait_for "Are you sure [Y/N]?"
keys y
wait_for "ended with status"
screen | grep -qF "Error writing to ZUXL.CFG file!" || fail "no message"
wait_for "ended with status 1"
both_names_intact
# The launcher's fatal way out leaves its lock file, held by nobody, for the next start.
if [ -e "$work/zuxl.lck" ]; then
    flock -n "$work/zuxl.lck" true || fail "zuxl.lck is still held"
    rm "$work/zuxl.lck"
fi
same_folder

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: keeping another owner's zuxl.cfg needs root"
    echo "write limits: ok"
    exit 0
fi

# ---- as root, zuxl.cfg of another owner: the import and the exit replace it ----
rm "$scratch/second-name.cfg"
chown 1234:5678 "$work/zuxl.cfg"
chmod 660 "$work/zuxl.cfg"
owned() {
    [ "$(stat -c '%u:%g %a' "$work/zuxl.cfg")" = "1234:5678 660" ] ||
        fail "zuxl.cfg is now $(stat -c '%u:%g %a' "$work/zuxl.cfg")"
}
case="zuxcodes import as root"
(cd "$work" && "$ZUXCODES" import "$scratch/codes.cht" GAME.GB >/dev/null 2>"$scratch/said") ||
    fail "the import failed: $(cat "$scratch/said")"
grep -qF "Code number 9" "$work/zuxl.cfg" || fail "nothing was imported"
owned
case="zuxl exit as root"
session "$work" "\"$ZUXL\""
past_title
keys Enter
wait_for "[CR] = GG Code Menu"
keys e
keys -l "Typed as root"
keys Enter Enter Enter Enter
wait_for "Save description"
keys y
keys Escape
wait_for "[CR] = GG Code Menu" gone
leave
grep -qF "Typed as root" "$work/zuxl.cfg" || fail "the description was not saved"
owned
[ ! -e "$work/zuxl.lck" ] || fail "the folder's lock is left behind"
echo "write limits: ok"
