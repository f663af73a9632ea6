#!/usr/bin/env bash
# check_layers.sh on a tree of its own: each line of the table below is listed or not as its
# mark says. Platform headers are listed outside dos/; our own headers where a folder may not
# include the folder they lie in (dos <- cart <- launcher, inventory, alias, codes; tests
# anything); a variable declared extern in a header of those folders.
set -euo pipefail
check="$(dirname "$0")/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{launcher,inventory,alias/sub,dos/term,cart,codes,tests}

# flag|file|line: "x" for a line the check must list, "-" for one it must pass.
cases='x|launcher/a.cpp|#include <unistd.h>
x|launcher/a.cpp|#include <sys/stat.h>
x|launcher/a.cpp|#  include <ncursesw/ncurses.h>
x|launcher/a.cpp|#include <curses.h>
x|launcher/a.cpp|#include <term.h>
x|launcher/a.cpp|#include <csignal>
x|launcher/a.h|  #include "fcntl.h"
x|inventory/b.cpp|#include <dirent.h>
x|inventory/b.cpp|#include <spawn.h>
x|alias/sub/c.cpp|#include <termios.h>
x|alias/sub/c.cpp|#include <poll.h>
-|launcher/a.cpp|#include <string>
-|launcher/a.cpp|#include <regex>
-|launcher/a.cpp|#include <cstdio>
-|launcher/a.cpp|#include <format>
-|launcher/a.cpp|#include "dos/files.h"
-|launcher/a.cpp|#include "launcher/term.h.txt"
-|launcher/a.cpp|// #include <unistd.h> moved into dos/
-|inventory/b.cpp|#include <stdio.h>
-|dos/d.cpp|#include <unistd.h>
x|cart/c.cpp|#include <unistd.h>
x|codes/e.cpp|#include <sys/stat.h>
x|dos/d.cpp|#include "cart/game.h"
x|dos/d.cpp|#include "launcher/zuxl.h"
x|cart/c.cpp|#include "launcher/zuxl.h"
x|cart/c.cpp|#include "alias/note.h"
x|launcher/a.cpp|#include "alias/note.h"
x|launcher/a.cpp|#include "inventory/report.h"
x|inventory/b.cpp|#include "alias/note.h"
x|alias/sub/c.cpp|#include "launcher/zuxl.h"
x|alias/sub/c.cpp|#include "../../launcher/zuxl.h"
x|codes/e.cpp|#include "launcher/zuxl.h"
x|launcher/a.cpp|#include "codes/e.h"
-|dos/d.cpp|#include "dos/files.h"
-|cart/c.cpp|#include "dos/files.h"
-|cart/c.cpp|#include "cart/game.h"
-|launcher/a.cpp|#include "cart/game.h"
-|launcher/a.cpp|#include "launcher/zuxl.h"
-|inventory/b.cpp|#include "dos/files.h"
-|alias/sub/c.cpp|#include "cart/shortname.h"
-|alias/sub/c.cpp|#include "../c.h"
-|codes/e.cpp|#include "cart/launcherfile.h"
-|launcher/a.cpp|// #include "alias/note.h" moved into cart
-|launcher/a.cpp|#include "gtest/gtest.h"
-|tests/t.cpp|#include "launcher/zuxl.h"
-|tests/t.cpp|#include <unistd.h>
x|launcher/a.h|extern gbfile* current;
x|cart/g.h|  extern const int limit;
x|dos/d.h|extern	int16_t mouseX, mouseY;
-|dos/term/t.h|extern Terminal term;
-|launcher/a.h|extern "C" {
-|launcher/a.h|extern template class std::vector<int>;
-|launcher/a.h|// extern int gone;
-|launcher/a.h|int16_t externalCount();
-|launcher/a.cpp|extern int fromElsewhere;
-|tests/t.h|extern int counter;'
expected=()
while IFS='|' read -r flag file text; do
    printf '%s\n' "$text" >>"$work/$file"
    if [ "$flag" = x ]; then
        expected+=("$file:$(wc -l <"$work/$file"): $text")
    fi
done <<<"$cases"

status=0
out=$(bash "$check" "$work") || status=$?
[ $status = 1 ] || { echo "FAIL: status $status, not 1; the check said:"; echo "$out"; exit 1; }
listed=$(grep -v '^check_layers:' <<<"$out" | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
[ "$listed" = "$want" ] || {
    diff <(echo "$want") <(echo "$listed") | sed -n 's/^</FAIL: missed:/p; s/^>/FAIL: wrongly listed:/p'
    exit 1
}

# A clean tree passes.
rm -rf "$work"/{launcher,inventory,alias,dos,cart,codes,tests}/*
printf '#include <string>\n' >"$work/launcher/a.cpp"
out=$(bash "$check" "$work") || { echo "FAIL: a clean tree fails: $out"; exit 1; }
echo "check_layers: ok"
