#!/usr/bin/env bash
# The layering rules. The folders form a tree: dos ← cart ← launcher, inventory, alias, codes.
# dos/, the platform layer, includes nothing of ours, and a folder inside it (dos/files/,
# dos/term/) keeps its headers to itself; cart/, the cartridge layer, only dos/; each program's
# folder only cart/ and dos/, never another program's; tests/, bench/, fuzz/ and demo/ anything.
# And the programs' own code (cart/ too) reaches the system and the terminal only through dos/:
# no POSIX, Linux or ncurses header outside it. No header of theirs declares a variable extern:
# a program's state is handed down (the launcher's Session), and what one file keeps is static
# in it (a private header of a folder inside dos/ aside). Lists every line that breaks a rule, as file:line: text, and fails if there is one.
# Usage: check_layers.sh [folder]: the repository by default.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$here}
cd "$root"

# Lines allowed for now, as file:text, each until its calls have moved into dos/. One that no
# longer occurs fails the check as well, so that an exception goes with its reason.
allowed=()

# Which of our folders each folder may include besides itself.
declare -A may=(
    [dos]=""
    [cart]="dos"
    [launcher]="cart dos"
    [inventory]="cart dos"
    [alias]="cart dos"
    [codes]="cart dos"
)
ours="dos cart launcher inventory alias codes tests bench fuzz demo"

# The platform's headers: POSIX beyond ISO C, with <signal.h> and <csignal> too (signals are
# the platform layer's, though ISO C has them), the kernel's and glibc's own folders, and those
# of curses and terminfo. A folder (sys/, linux/, ...) counts as a whole.
posix='aio|arpa/.*|cpio|dirent|dlfcn|err|fcntl|fmtmsg|fnmatch|ftw|glob|grp|iconv|langinfo|libgen'
posix+='|monetary|mqueue|ndbm|net/.*|netdb|netinet/.*|nl_types|poll|pthread|pty|pwd|regex|sched'
posix+='|search|semaphore|spawn|strings|stropts|syslog|tar|termios|trace|ulimit|unistd|utime'
posix+='|utmpx?|wordexp|signal|shadow|getopt|paths|sys/.*|linux/.*|asm/.*|bits/.*'
curses='n?curses[^/]*|ncursesw?/.*|term|termcap|panel|menu|form|unctrl'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](($posix|$curses)\\.h|csignal)[>\"]"
quoted='^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"'
# A declaration of a variable of another file; extern "C" and extern template are no variables.
shared='^[[:space:]]*extern[[:space:]]+([^"t[:space:]]|t[^e]|te[^m])'

folders=()
for d in "${!may[@]}"; do if [ -d "$d" ]; then folders+=("$d"); fi; done
if [ ${#folders[@]} -eq 0 ]; then
    echo "check_layers: none of dos/, cart/, launcher/, inventory/, alias/ or codes/ in $root" >&2
    exit 2
fi
mapfile -t folders < <(printf '%s\n' "${folders[@]}" | sort)

status=0
say() {  # heading, then file:line: text
    [ "${said:-}" = "$1" ] || echo "check_layers: $1"
    said=$1
    echo "$2"
    status=1
}

# The top folder of ours that an include of file names, in to (empty for none): the name is
# taken beside the including file when it begins with "./" or "../" or is there, else from the
# top of the tree.
included_folder() {
    local file=$1 name=$2 path=$2
    case "$name" in
        ./* | ../*) path=${file%/*}/$name ;;
        *) if [ -e "${file%/*}/$name" ]; then path=${file%/*}/$name; fi ;;
    esac
    case "$path" in ./* | */./* | ../* | */../*) path=$(realpath -m --relative-to=. -- "$path") ;; esac
    to=${path%%/*}
    [ "$to" != "$path" ] || to=
    case " $ours " in *" $to "*) ;; *) to= ;; esac
}

while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*} rest=${hit#*:}
    line=${rest%%:*} text=${rest#*:}
    from=${file%%/*}
    [ "$from" != dos ] || continue
    for a in "${allowed[@]}"; do [ "$a" != "$file:$text" ] || continue 2; done
    say "platform headers outside dos/ (the calls belong in dos/):" "$file:$line: $text"
done < <(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "${folders[@]}" || true)

while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*} rest=${hit#*:}
    line=${rest%%:*} text=${rest#*:}
    from=${file%%/*}
    name=${text#*\"}
    name=${name%%\"*}
    included_folder "$file" "$name"
    [ -n "$to" ] && [ "$to" != "$from" ] || continue
    case " ${may[$from]} " in *" $to "*) continue ;; esac
    say "folders that include a folder they may not (dos <- cart <- the programs):" \
        "$file:$line: $text"
done < <(grep -rnE --include='*.cpp' --include='*.h' "$quoted" "${folders[@]}" || true)

while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*} rest=${hit#*:}
    # A folder inside dos/ shares its one module's state among its own files through a private
    # header, which nothing outside the folder may include (the rule below).
    case "$file" in dos/*/*) continue ;; esac
    say "headers that declare a variable extern (hand it down, or keep it static in its file):" \
        "$file:${rest%%:*}: ${rest#*:}"
done < <(grep -rnE --include='*.h' "$shared" "${folders[@]}" || true)
# The headers in a folder inside dos/ (dos/files/, dos/term/) are that folder's own.
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*} rest=${hit#*:}
    line=${rest%%:*} text=${rest#*:}
    name=${text#*\"}
    name=${name%%\"*}
    case "$name" in dos/*/*) ;; *) continue ;; esac
    case "$file" in "${name%/*}"/*) continue ;; esac
    say "private headers of a folder inside dos/ included outside it:" "$file:$line: $text"
done < <(grep -rnE --include='*.cpp' --include='*.h' "$quoted" "${folders[@]}" || true)

for a in "${allowed[@]}"; do
    file=${a%%:*} text=${a#*:}
    if ! grep -qxF -- "$text" "$file" 2>/dev/null; then
        echo "check_layers: $file no longer holds \"$text\": drop it from the allowed lines in $0"
        status=1
    fi
done
[ $status = 1 ] || echo "check_layers: ok (${folders[*]})"
exit $status
