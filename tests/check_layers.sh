#!/usr/bin/env bash
# The layering rule: the programs' own code reaches the system and the terminal only through
# dos/, the platform layer. Lists every line under launcher/, inventory/ and alias/ that
# includes a POSIX, Linux or ncurses header, as file:line: text, and fails if there is one.
# Usage: check_layers.sh [folder]: the repository by default.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$here}
cd "$root"

# Lines allowed for now, as file:text, each until its calls have moved into dos/. One that no
# longer occurs fails the check as well, so that an exception goes with its reason.
allowed=()

# The platform's headers: POSIX beyond ISO C, with <signal.h> and <csignal> too (signals are
# the platform layer's, though ISO C has them), the kernel's and glibc's own folders, and those
# of curses and terminfo. A folder (sys/, linux/, ...) counts as a whole.
posix='aio|arpa/.*|cpio|dirent|dlfcn|err|fcntl|fmtmsg|fnmatch|ftw|glob|grp|iconv|langinfo|libgen'
posix+='|monetary|mqueue|ndbm|net/.*|netdb|netinet/.*|nl_types|poll|pthread|pty|pwd|regex|sched'
posix+='|search|semaphore|spawn|strings|stropts|syslog|tar|termios|trace|ulimit|unistd|utime'
posix+='|utmpx?|wordexp|signal|shadow|getopt|paths|sys/.*|linux/.*|asm/.*|bits/.*'
curses='n?curses[^/]*|ncursesw?/.*|term|termcap|panel|menu|form|unctrl'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](($posix|$curses)\\.h|csignal)[>\"]"

folders=()
for d in launcher inventory alias; do if [ -d "$d" ]; then folders+=("$d"); fi; done
if [ ${#folders[@]} -eq 0 ]; then
    echo "check_layers: no launcher/, inventory/ or alias/ in $root" >&2
    exit 2
fi

status=0
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*} rest=${hit#*:}
    line=${rest%%:*} text=${rest#*:}
    for a in "${allowed[@]}"; do [ "$a" != "$file:$text" ] || continue 2; done
    [ $status = 1 ] || echo "check_layers: platform headers outside dos/ (the calls belong in dos/):"
    echo "$file:$line: $text"
    status=1
done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "${folders[@]}" || true)
for a in "${allowed[@]}"; do
    file=${a%%:*} text=${a#*:}
    if ! grep -qxF -- "$text" "$file" 2>/dev/null; then
        echo "check_layers: $file no longer holds \"$text\": drop it from the allowed lines in $0"
        status=1
    fi
done
[ $status = 1 ] || echo "check_layers: ok (${folders[*]})"
exit $status
