# Helpers for the end-to-end scripts: each script drives its program in a detached tmux server
# of its own (a private -L socket, so parallel runs and a user's tmux never meet), polls the
# pane instead of sleeping, and leaves nothing behind. Source it; then "$work" is a fresh
# folder, removed at exit, and session DIR CMD starts the program.

export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
# A script may point work at a folder inside this one; the whole of it goes at exit.
scratch=$work
pane=zuxl
sockets=()
sock=

# Moves on to a tmux server of its own: a server whose last pane was just killed may still hold
# its socket for a moment, so a new session is not started on it.
new_server() {
    if [ -n "$sock" ]; then tm kill-server 2>/dev/null || true; fi
    sock="zuxl-$(basename "$0" .sh)-$$-${#sockets[@]}"
    sockets+=("$sock")
}
new_server

cleanup() {
    local s
    for s in "${sockets[@]}"; do
        tmux -L "$s" kill-server 2>/dev/null || true
        rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$s"
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

tm() { tmux -L "$sock" "$@"; }
# The pane's text; with -e, its colours as SGR codes too.
screen() { tm capture-pane -p "$@" -t "$pane"; }
keys() { tm send-keys -t "$pane" "$@"; }

# Says what failed, in which case if the script names one in $case, and what the pane shows
# if it is still there.
fail() {
    echo "FAIL${case:+ ($case)}: $*" >&2
    echo "The pane shows:" >&2
    screen >&2 2>/dev/null || true
    exit 1
}

# Runs the shell command in the folder, in a detached 80 x 24 session; a second call replaces
# the program in the same pane (a server that was just killed may still hold the socket). The
# command's status is shown when it ends and the pane stays, so that the status can be read.
session() {
    local dir=$1 cmd="$2; echo \"ended with status \$?\"; sleep 600"
    if tm has-session -t "$pane" 2>/dev/null; then
        tm respawn-pane -k -t "$pane" -c "$dir" "$cmd"
    else
        tm -f /dev/null new-session -d -s "$pane" -x 80 -y 24 -c "$dir" "$cmd"
    fi
}

# Put before a program in a session command: the process writes its id to the file "pid" of
# its folder, then becomes the program.
# shellcheck disable=SC2034  # used by the scripts that source this file
note_pid="sh -c 'echo \$\$ > pid; exec \"\$@\"' sh"

# Shell code for a stand-in program of a script (sh, not bash): waits until the file exists in
# its folder, so that the script, which creates the file, decides when the stand-in goes on. A
# script that failed before then leaves it waiting 20 s at most.
# shellcheck disable=SC2016  # expanded by the stand-in
hold_until() { printf 'i=0; while [ ! -e %s ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i + 1)); done\n' "$1"; }

# Polls until the command succeeds; 10 s at most, then fails, saying what it waited for.
poll() {
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    fail "timed out waiting for $what"
}

# Polls the pane until it shows the text (or stops showing it, with "gone"); 10 s at most.
wait_for() {
    local text=$1 want=${2:-shown}
    for _ in $(seq 200); do
        if screen | grep -qF -- "$text"; then
            [ "$want" = shown ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        sleep 0.05
    done
    fail "timed out waiting for \"$text\" to be $want"
}

# Polls until the file holds something; 10 s at most. A file is made before it is written, so
# an empty one may still be on its way. The fail message says what the file stands for.
wait_file() {
    local file=$1 what=${2:-"timed out waiting for $1"}
    for _ in $(seq 200); do
        [ -s "$file" ] && return 0
        sleep 0.05
    done
    fail "$what"
}

# Polls until the process has ended; after the given seconds it is killed and the script fails.
wait_gone() {
    local pid=$1 seconds=$2 what=$3
    for _ in $(seq $((seconds * 20))); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    fail "$what (pid $pid) still ran $seconds s later"
}

# The pane with its colours once two looks 50 ms apart agree: a frame may reach the pane in
# more than one piece.
settled_screen() {
    local last now
    last=$(screen -e)
    for _ in $(seq 200); do
        sleep 0.05
        now=$(screen -e)
        [ "$now" = "$last" ] && break
        last=$now
    done
    echo "$now"
}

# Polls until the text on the main screen's game list is drawn red on black, the selection
# bar; 10 s at most. The text is matched literally, so a name may hold "$", "(" or ">".
wait_selected() {
    local re=$'((\e\\[[0-9;]*m)+)'
    for _ in $(seq 200); do
        local line codes
        line=$(screen -e | grep -F -- "$1" || true)
        if [[ $line =~ $re"$1" ]]; then
            codes=${BASH_REMATCH[1]//$'\e['/;}
            codes="${codes//m/};"
            [[ $codes == *";31;"* && $codes == *";40;"* ]] && return 0
        fi
        sleep 0.05
    done
    fail "$1 is not shown as the selection"
}

# Clicks at a cell (column, row from 1) as the terminal reports it in SGR mode: the press and
# the release, left button by default, 2 for the right one.
click() {
    local col=$1 row=$2 button=${3:-0}
    keys -l $'\e[<'"$button;$col;$row"$'M\e[<'"$button;$col;$row"'m'
}
right_click() { click "$1" "$2" 2; }

# The clock ticks (user and system) the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Fails if the process, left waiting, uses more than 20 clock ticks in 2 s.
expect_idle() {
    local pid=$1 what=$2 before used
    before=$(cpu_ticks "$pid")
    sleep 2
    used=$(($(cpu_ticks "$pid") - before))
    [ "$used" -le 20 ] || fail "$what used $used clock ticks in 2 s"
}

# In zuxl's code menu: E, the slot's digit, the code and its description, and yes to saving.
add_code() {
    local slot=$1 code=$2 text=$3
    keys e
    wait_for "Edit which code?"
    keys "$slot"
    keys -l "$code"
    keys Enter
    keys -l "$text"
    keys Enter
    wait_for "Save GG code & diz?"
    keys y
}

# zuxl's title screen, then a key and the main screen.
past_title() {
    wait_for "Z U X   L A U N C H E R : Zuxwell Launcher Utilility"
    keys Space
    wait_for "Zuxwell Carts (*.GB)"
}

# From zuxl's main screen: Esc, Y in the goodbye box, a key to close it (or the given command,
# a click say), and the program ends with status 0.
# shellcheck disable=SC2120  # the closing command is optional
leave() {
    keys Escape
    wait_for "Are you sure [Y/N]?"
    keys y
    wait_for "Thanks for using ZUX Launcher,"
    if [ $# -gt 0 ]; then "$@"; else keys Space; fi
    wait_for "ended with status 0"
}
