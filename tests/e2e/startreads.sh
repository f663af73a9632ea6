#!/usr/bin/env bash
# The start reads each folder once before the title's key, whatever its locks, its recovery and
# its sweeps look up there. The scan reads the cartridge folder once more when it was changed a
# moment before the start (a listing read then could miss a change within the same tick of the
# file system's clock), and not at all when its last change is old (as a user's folder's is):
# the start's own lock files do not make it read again. zuxl runs under strace in a real
# terminal over 300 cartridges, with the user's option file spelled in another case, which the
# defaults still come from. Each whole read of a folder ends in a getdents64 that returns 0;
# they are counted up to the main screen, with the cartridges beside the launcher and in CARTS\
# (where, changed a moment ago, the main screen's first lookups read the launcher's folder
# again, after the scan).
set -euo pipefail
: "${ZUXL:?ZUXL names the zuxl binary}"
# shellcheck source=lib/tmux.bash
source "$(dirname "$0")/lib/tmux.bash"
command -v strace >/dev/null || fail "strace is not installed"

# How many times the trace read the folder (a host path) whole; with a third argument, only
# before the read of that folder that many times over.
whole_reads() {
    grep 'getdents64(.*) = 0$' "$1" | sed 's/^getdents64([0-9]*<\(.*\)>,.*/\1/' |
        awk -v dir="$2" -v until="${3:-}" -v nth="${4:-0}" '
            until != "" && $0 == until && ++seen == nth { exit }
            $0 == dir { ++n }
            END { print n + 0 }'
}

check() {
    local case=$1 carts=$2 age=$3 dir="$work/$1"
    mkdir -p "$dir/$carts"
    (
        printf 'zux-dos.exe\r\n%s\\\r\n' "${carts:-.}"
        for ((i = 0; i < 300; i++)); do
            : >"$dir/$carts/$(printf 'G%03d.GB' "$i")"
            printf '*G%03d.GB\r\nGame %d\r\n' "$i" "$i"
        done
        printf '**\r\n'
    ) >"$dir/zuxl.cfg"
    printf -- '-vp 500\r\n' >"$dir/Zux-Dos.Cfg"
    if [ "$age" = old ]; then touch -d '1 hour ago' "$dir" "$dir/$carts"; fi

    # The leak check of a sanitizer build cannot run under a tracer; the rest of it can.
    session "$dir" "ASAN_OPTIONS='${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0' \
        strace -y -e trace=getdents64 -o '$work/$case.trace' \"$ZUXL\""
    past_title
    wait_for "G039"
    # The emulator's defaults come from the user's option file, found in its case.
    wait_for "[V]per  500"
    cp "$work/$case.trace" "$work/$case.shown"
    leave
    [ "$(cat "$dir/Zux-Dos.Cfg")" = "$(printf -- '-vp 500\r')" ] ||
        fail "the user's option file changed"

    local here cartsAt
    here=$(cd "$dir" && pwd -P)
    cartsAt=$(cd "$dir/$carts" && pwd -P)
    if [ "$age" = old ]; then
        [ "$(whole_reads "$work/$case.shown" "$here")" -eq 1 ] ||
            fail "the launcher's folder was read $(whole_reads "$work/$case.shown" "$here") times, not once"
        [ "$(whole_reads "$work/$case.shown" "$cartsAt")" -eq 1 ] ||
            fail "the cartridge folder was read $(whole_reads "$work/$case.shown" "$cartsAt") times, not once"
    elif [ -z "$carts" ]; then
        [ "$(whole_reads "$work/$case.shown" "$here")" -eq 2 ] ||
            fail "the folder was read $(whole_reads "$work/$case.shown" "$here") times, not twice"
    else
        # The main screen's first lookups there come after the scan.
        [ "$(whole_reads "$work/$case.shown" "$here" "$cartsAt" 2)" -eq 1 ] ||
            fail "the launcher's folder was read $(whole_reads "$work/$case.shown" "$here" "$cartsAt" 2) times before the scan"
        [ "$(whole_reads "$work/$case.shown" "$cartsAt")" -eq 2 ] ||
            fail "CARTS was read $(whole_reads "$work/$case.shown" "$cartsAt") times, not twice"
    fi
}

check beside "" new
check incarts CARTS new
check oldbeside "" old
check oldincarts CARTS old
echo "start reads each folder once before the title: ok"
